/*
 * Reads the shown map out of another process's window with time-limited messages and turns a
 * change of text into file swaps and banner text. tick() gets the text from description(), which
 * also notes in m_page which control supplied it. Only a text that differs from m_last reaches
 * MapCatalogue and then MapAddon. m_last is written at the very end, so a blocked swap leaves it
 * as it was.
 */
#include "map_watch.h"

namespace {

constexpr int kGuestMapText = 1054;
constexpr int kHostMapCombo = 1026;
constexpr LRESULT kMaxText = 2048;
constexpr UINT kAnswerMs = 1000; // a GTA2 that does not answer is asked again on the next tick

// A timeout gives -1, the same value as CB_ERR, so callers handle a silent window and an empty
// selection with one check.
LRESULT ask(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(control, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK, kAnswerMs, &answer))
        return -1;
    return LRESULT(answer);
}

} // namespace

// Text of a control in GTA2's process: the wide messages, which Wine and Windows both marshal.
std::wstring MapWatch::controlText(HWND control)
{
    std::wstring text(size_t(kMaxText) + 1, L'\0');
    const LRESULT n = ask(control, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(n > 0 && n <= kMaxText ? n : 0));
    return text;
}

std::wstring MapWatch::selectedItem(HWND combo)
{
    const LRESULT index = ask(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    const LRESULT length = ask(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
    // CB_GETLBTEXT takes no buffer size, so the length has to be known and bounded before the
    // buffer is made.
    if (length <= 0 || length > kMaxText)
        return {};
    std::wstring text(size_t(length) + 1, L'\0');
    const LRESULT n = ask(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(n > 0 && n <= length ? n : 0));
    return text;
}

// The guest's text wins; the host's combo is read only when that text is hidden, absent or empty.
// Changes m_page, which tick() puts back if the map is unchanged.
std::wstring MapWatch::description(HWND networkWindow)
{
    std::wstring current;
    for (HWND child = GetWindow(networkWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == kGuestMapText && IsWindowVisible(child)) {
            current = controlText(child);
            m_page = Page::Join;
        }
    }
    if (!current.empty())
        return current;
    for (HWND child = GetWindow(networkWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == kHostMapCombo && IsWindowVisible(child)) {
            current = selectedItem(child);
            m_page = Page::Host;
        }
    }
    return current;
}

MapAddon::Result MapWatch::tick(HWND networkWindow)
{
    const Page before = m_page;
    const std::wstring current = description(networkWindow);
    if (current == m_last) {
        m_page = before; // the banner keeps the page of the last action
        return MapAddon::Result::Done;
    }
    if (const auto found = MapCatalogue::find(m_data, current)) {
        m_values = *found;
        m_banner.showIndicator(m_values.power);
        m_banner.setText(Banner::kMapLabel, current);
    }
    if (m_values.power) {
        if (m_addon.apply(m_values.gxtFile, m_values.gciFile) == MapAddon::Result::Blocked)
            return MapAddon::Result::Blocked;
    } else {
        m_addon.restore();
    }
    m_banner.setText(Banner::kStateLabel, std::wstring(m_page == Page::Host ? L"HOSTING" : L"JOINING") + L" - \""
                                          + current + L"\" [ READY! ]");
    m_last = current;
    return MapAddon::Result::Done;
}
