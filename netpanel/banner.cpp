/*
 * Builds a strip of small custom windows, paints them with GDI and turns clicks into a close
 * callback or an opened web page. The constructor creates the fonts and window classes, then the
 * panel, then the items, because the later steps use the earlier ones. Both window procedures find
 * the Banner through the pointer stored at WM_NCCREATE. The text of a label lives in its window
 * caption, where measuring, painting and clicking read it back. After attach(), a popup keeps its
 * place only through repeated calls of follow().
 */
#include "banner.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

namespace {

constexpr const wchar_t *kPanelClass = L"NetpanelBanner";
constexpr const wchar_t *kItemClass = L"NetpanelBannerItem";
constexpr COLORREF kBlue = RGB(56, 156, 251);
constexpr COLORREF kRed = RGB(156, 16, 25);
constexpr COLORREF kOrange = RGB(251, 156, 56);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kFontPixels = 11;
constexpr int kIndicatorWidth = 32, kIndicatorHeight = 15;

HFONT makeFont(const wchar_t *face, int pixels, bool bold, bool italic, bool underline)
{
    // A negative height asks for the character height, not the cell height with its internal
    // leading.
    return CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, underline, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
}

std::wstring textOf(HWND window)
{
    // A caption longer than 2199 characters comes back cut, since one place goes to the
    // terminator.
    wchar_t buffer[2200];
    const int n = GetWindowTextW(window, buffer, int(std::size(buffer)));
    return std::wstring(buffer, n > 0 ? size_t(n) : 0);
}

bool isWebAddress(const std::wstring &text)
{
    return text.starts_with(L"http://") || text.starts_with(L"https://");
}

} // namespace

Banner::Banner(HINSTANCE instance) : m_instance(instance)
{
    m_bold = makeFont(L"Tahoma", kFontPixels, true, false, false);
    m_link = makeFont(L"Tahoma", kFontPixels, false, true, true);
    m_close = makeFont(L"Arial", kFontPixels + 3, true, false, false);
    m_title = makeFont(L"Tahoma", 26, true, true, false);

    WNDCLASSEXW panel{};
    panel.cbSize = sizeof panel;
    panel.lpfnWndProc = &panelProc;
    panel.hInstance = instance;
    panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    panel.lpszClassName = kPanelClass;
    RegisterClassExW(&panel);
    // The copy takes over the instance and the arrow cursor. Neither class has a background brush,
    // because the paint code fills the whole area.
    WNDCLASSEXW item = panel;
    item.lpfnWndProc = &itemProc;
    item.lpszClassName = kItemClass;
    RegisterClassExW(&item);

    // The panel starts hidden and far off screen until attach() places it. Passing this lets
    // panelProc store the pointer before the call returns and m_panel is set.
    m_panel = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPanelClass, L"", WS_POPUP | WS_CLIPCHILDREN,
                              -100000, 0, kWidth, kHeight, nullptr, nullptr, instance, this);
    createItems();
}

Banner::~Banner()
{
    // Destroying the panel destroys its items too, so no window is left to paint with the fonts
    // deleted next.
    if (m_panel)
        DestroyWindow(m_panel);
    for (HFONT font : {m_bold, m_link, m_close, m_title})
        DeleteObject(font);
}

void Banner::createItems()
{
    // A width of 0 marks a label that fitToText() sizes. The two indicators share one spot because
    // showIndicator() shows one and hides the other.
    createItem(kStateLabel, 270, 4, 0, 0, L"Creating");
    createItem(kPowerIndicator, 270, 21, kIndicatorWidth, kIndicatorHeight, L"");
    createItem(kPlainIndicator, 270, 21, kIndicatorWidth, kIndicatorHeight, L"");
    createItem(kMapLabel, 305, 21, 0, 0, L"POWER MP MOD");
    createItem(kCommentLabel, 270, 44, 0, 0, L"[GAME COMMENT / RULES ]");
    createItem(kLinkLabel1, 675, 33, 0, 0, L"");
    createItem(kLinkLabel2, 675, 47, 0, 0, L"");
    createItem(kClose, 783, 3, 16, 16, L"X");
}

HWND Banner::createItem(Item id, int left, int top, int width, int height, const wchar_t *text)
{
    const bool hidden = id == kPowerIndicator || id == kPlainIndicator;
    HWND item = CreateWindowExW(0, kItemClass, text, WS_CHILD | (hidden ? 0 : WS_VISIBLE), left, top, width, height,
                                m_panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), m_instance, this);
    if (width == 0)
        fitToText(item);
    return item;
}

void Banner::setText(Item item, const std::wstring &text)
{
    HWND window = GetDlgItem(m_panel, item);
    SetWindowTextW(window, text.c_str());
    fitToText(window);
    InvalidateRect(window, nullptr, TRUE);
}

// Labels size themselves to their text, as far as the banner reaches.
void Banner::fitToText(HWND item)
{
    const std::wstring text = textOf(item);
    HDC dc = GetDC(item);
    // The text is measured in the font it is painted with; a fresh DC would measure with the
    // system font.
    HGDIOBJ old = SelectObject(dc, fontOf(GetDlgCtrlID(item)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(item, dc);
    RECT place;
    GetWindowRect(item, &place);
    // GetWindowRect gives screen coordinates, while the limit below counts from the panel's left
    // edge.
    MapWindowPoints(nullptr, m_panel, reinterpret_cast<POINT *>(&place), 2);
    // A label at 675 has 802 - 675 = 127 pixels, so text 300 pixels wide gets 127 and is clipped,
    // while text 60 wide gets 62. Empty text still gets 2.
    const int width = std::min<int>(size.cx + 2, kWidth - place.left);
    SetWindowPos(item, nullptr, 0, 0, std::max(width, 1), kFontPixels + 4, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Banner::showIndicator(bool power)
{
    ShowWindow(GetDlgItem(m_panel, kPowerIndicator), power ? SW_SHOWNA : SW_HIDE);
    ShowWindow(GetDlgItem(m_panel, kPlainIndicator), power ? SW_HIDE : SW_SHOWNA);
}

void Banner::attach(HWND networkWindow, bool asPopup)
{
    m_owner = networkWindow;
    m_popup = asPopup;
    if (asPopup) {
        // For a top-level window this sets the owner, not the parent, so the popup stays above the
        // network window.
        SetWindowLongPtrW(m_panel, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(networkWindow));
        follow();
        return;
    }
    // The child style has to replace WS_POPUP before SetParent. It leaves out WS_VISIBLE, so the
    // last call shows the panel, and SWP_FRAMECHANGED makes the new styles take effect.
    SetWindowLongPtrW(m_panel, GWL_EXSTYLE, 0);
    SetWindowLongPtrW(m_panel, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN);
    SetParent(m_panel, networkWindow);
    SetWindowPos(m_panel, HWND_TOP, kLeft, kTop, kWidth, kHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
}

void Banner::follow()
{
    if (!m_popup || !m_owner)
        return;
    // A minimised or hidden network window takes the popup with it; the next call after its return
    // shows the popup again.
    if (IsIconic(m_owner) || !IsWindowVisible(m_owner)) {
        ShowWindow(m_panel, SW_HIDE);
        return;
    }
    POINT origin{kLeft, kTop};
    ClientToScreen(m_owner, &origin);
    RECT now;
    GetWindowRect(m_panel, &now);
    // Frequent calls stay cheap, since the popup is touched only when it is out of place or
    // hidden.
    if (now.left != origin.x || now.top != origin.y || !IsWindowVisible(m_panel))
        SetWindowPos(m_panel, nullptr, origin.x, origin.y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void Banner::repaint()
{
    RedrawWindow(m_panel, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The banner picture, drawn rather than shipped: a dark blue fade with the lobby's name on the left.
void Banner::paintPicture(HDC dc) const
{
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH black = CreateSolidBrush(kBlack);
    FillRect(dc, &all, black);
    DeleteObject(black);
    for (int x = 0; x < 260; x += 4) {
        // The blue part falls from 90 at x = 0 to 46 at x = 128 and 2 at x = 256, so the colour
        // goes from (15, 30, 90) through (7, 15, 46) to (0, 0, 2).
        const int fade = 90 - x * 90 / 260;
        HBRUSH band = CreateSolidBrush(RGB(fade / 6, fade / 3, fade));
        RECT strip{x, 0, x + 4, kHeight};
        FillRect(dc, &strip, band);
        DeleteObject(band);
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, m_title);
    SetTextColor(dc, kBlue);
    TextOutW(dc, 12, 8, L"ANYWHERE", 8);
    SetTextColor(dc, kOrange);
    TextOutW(dc, 40, 32, L"LOBBY", 5);
    SelectObject(dc, old);
}

HFONT Banner::fontOf(int id) const
{
    if (id == kClose)
        return m_close;
    return id == kLinkLabel1 || id == kLinkLabel2 ? m_link : m_bold;
}

COLORREF Banner::colourOf(int id) const
{
    if (id == kCommentLabel)
        return kRed;
    return id == kClose ? kOrange : kBlue;
}

// Image2: a lit "P" for a Power map; Image3: an unlit box for a plain one.
void Banner::paintItem(HWND item, HDC dc) const
{
    RECT box;
    GetClientRect(item, &box);
    HBRUSH black = CreateSolidBrush(kBlack);
    FillRect(dc, &box, black);
    DeleteObject(black);
    const int id = GetDlgCtrlID(item);
    SetBkMode(dc, TRANSPARENT);
    if (id == kPowerIndicator || id == kPlainIndicator) {
        HBRUSH fill = CreateSolidBrush(id == kPowerIndicator ? RGB(40, 200, 60) : RGB(70, 70, 70));
        HPEN pen = CreatePen(PS_SOLID, 1, id == kPowerIndicator ? RGB(160, 255, 170) : RGB(120, 120, 120));
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        RoundRect(dc, 1, 1, box.right - 1, box.bottom - 1, 5, 5);
        // GDI does not delete a brush or pen that is still selected into a DC, so the old ones go
        // back first.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(fill);
        DeleteObject(pen);
        HGDIOBJ old = SelectObject(dc, m_bold);
        SetTextColor(dc, id == kPowerIndicator ? kBlack : RGB(150, 150, 150));
        DrawTextW(dc, id == kPowerIndicator ? L"PWR" : L"STD", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        return;
    }
    const std::wstring text = textOf(item);
    HGDIOBJ old = SelectObject(dc, fontOf(id));
    SetTextColor(dc, colourOf(id));
    // DT_NOPREFIX keeps an ampersand in a comment or address visible instead of underlining the
    // letter after it.
    DrawTextW(dc, text.c_str(), int(text.size()), &box,
              DT_SINGLELINE | DT_NOPREFIX | (id == kClose ? DT_CENTER | DT_VCENTER : DT_LEFT | DT_TOP));
    SelectObject(dc, old);
}

void Banner::clicked(int id)
{
    if (id == kClose) {
        if (m_onClose)
            m_onClose();
        return;
    }
    if (id == kLinkLabel1 || id == kLinkLabel2) {
        const std::wstring address = textOf(GetDlgItem(m_panel, id));
        // Only web addresses: the caption comes from a settings file.
        if (isWebAddress(address))
            ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

LRESULT CALLBACK Banner::panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        // Messages that arrive before this one find no pointer, which is why self is tested before
        // use.
        const auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto *self = reinterpret_cast<Banner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && self) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        self->paintPicture(dc);
        EndPaint(window, &paint);
        return 0;
    }
    // Reporting the background as erased avoids flicker; paintPicture() covers the whole panel
    // itself.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Banner::itemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto *self = reinterpret_cast<Banner *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const int id = GetDlgCtrlID(window);
    const bool clickable = id == kClose || id == kLinkLabel1 || id == kLinkLabel2;
    switch (message) {
    case WM_PAINT:
        if (self) {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            self->paintItem(window, dc);
            EndPaint(window, &paint);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (clickable) {
            // TRUE ends the handling here; otherwise DefWindowProcW would put back the class's
            // arrow.
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_LBUTTONUP:
        if (self && clickable)
            self->clicked(id);
        return 0;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
