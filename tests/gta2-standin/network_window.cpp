/*
 * Runs the network window as a modal dialog whose controls are created in code from a table. On
 * WM_INITDIALOG the dialog procedure builds the controls, reads the registry settings and fills
 * the map list, and sets the title at the end; later commands go to the handlers for the create
 * button, the map selection and closing. The handlers share m_window and m_maps, and what they see
 * and do goes to StandinRecord. The window's own code runs on the thread that called run(), while
 * the session greetings are handed to SessionLink.
 */
#include "network_window.h"

#include "direct_play_address.h"
#include "gta2_registry.h"
#include "map_list.h"
#include "session_link.h"
#include "standin_record.h"

#include <commctrl.h>

#include <optional>

namespace {

constexpr int kDialogTemplate = 100;
constexpr int kCreateButton = 1002;
constexpr int kHostMapCombo = 1026;
constexpr int kGuestMapText = 1054;
constexpr int kPlayerName = 1004;
constexpr const wchar_t *kNetworkKey = L"network";
constexpr const wchar_t *kMissing = L"<missing>";

// One child window to create. Positions and sizes are passed on as pixels in the dialog's client
// area, and style is combined with WS_CHILD and, for the host's half, WS_VISIBLE.
struct ControlDef {
    int id;
    const wchar_t *className;
    const wchar_t *text;
    DWORD style;
    int left, top, width, height;
    bool guest; // the joining player's half: hidden while the window hosts
};

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kEdit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kReadOnly = WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kChat = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY;
// Without CBS_SORT the combo keeps the order in which strings are added, which lets a row number
// serve as an index into m_maps.
constexpr DWORD kCombo = WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD kList = WS_BORDER | LVS_REPORT | LVS_SINGLESEL;

// The stand-in's own layout (the add-on moves these controls by id, so only the ids and kinds matter);
// the joining player's half shares the host half's places.
constexpr ControlDef kControls[] = {
    {0, L"STATIC", L"Network game", 0, 0, 0, 204, 17, false},
    {2, L"BUTTON", L"Cancel", kButton, 3, 342, 75, 25, false},
    {1000, L"BUTTON", L"", BS_GROUPBOX, 3, 37, 801, 305, false},
    {1001, L"BUTTON", L"Back", kButton, 82, 342, 75, 25, false},
    {kCreateButton, L"BUTTON", L"&Create", kButton | BS_DEFPUSHBUTTON, 161, 342, 85, 25, false},
    {1003, L"STATIC", L"Name", 0, 3, 20, 48, 16, false},
    {kPlayerName, L"EDIT", L"", kEdit, 50, 17, 754, 24, false},
    {1020, L"BUTTON", L"Ready", kButton, 3, 284, 75, 25, false},
    {1021, L"BUTTON", L"Kick", kButton, 3, 313, 75, 25, false},
    {1022, L"EDIT", L"", kChat, 210, 45, 594, 175, false},
    {1023, L"BUTTON", L"Send", kButton, 753, 224, 51, 24, false},
    {1024, WC_LISTVIEWW, L"", kList, 3, 45, 204, 203, false},
    {1025, L"EDIT", L"", kEdit, 210, 224, 540, 24, false},
    {kHostMapCombo, L"COMBOBOX", L"", kCombo, 210, 253, 230, 200, false},
    {1027, L"STATIC", L"Time", 0, 300, 311, 41, 17, false},
    {1028, L"STATIC", L"", 0, 340, 311, 80, 16, false},
    {1031, L"STATIC", L"", 0, 3, 252, 150, 28, false},
    {1032, L"STATIC", L"", 0, 82, 318, 120, 16, false},
    {1033, L"BUTTON", L"Police", kCheck, 450, 256, 180, 16, false},
    {1035, L"BUTTON", L"Friendly fire", kCheck, 450, 283, 180, 16, false},
    {1036, L"COMBOBOX", L"", kCombo, 210, 280, 230, 200, false},
    {1037, L"BUTTON", L"Teams", kCheck, 450, 310, 180, 16, false},
    {1038, L"COMBOBOX", L"", kCombo, 210, 307, 79, 200, false},
    {1050, WC_LISTVIEWW, L"", kList, 3, 45, 204, 203, true},
    {1051, L"EDIT", L"", kChat, 210, 45, 594, 175, true},
    {1052, L"BUTTON", L"Send", kButton, 753, 224, 51, 24, true},
    {1053, L"EDIT", L"", kEdit, 210, 224, 540, 24, true},
    {kGuestMapText, L"EDIT", L"", kReadOnly, 210, 250, 230, 24, true},
    {1055, L"EDIT", L"", kReadOnly, 210, 320, 230, 24, true},
    {1056, L"EDIT", L"", kReadOnly, 210, 293, 230, 24, true},
    {1057, L"EDIT", L"", kReadOnly, 210, 276, 230, 24, true},
    {1058, L"EDIT", L"", kReadOnly, 210, 303, 230, 24, true},
    {1059, L"EDIT", L"", kReadOnly, 210, 296, 79, 24, true},
    {1060, L"EDIT", L"", kReadOnly, 210, 345, 230, 24, true},
};

std::wstring currentFolder()
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetCurrentDirectoryW(DWORD(std::size(buffer)), buffer);
    // When the buffer is too small the call returns the size it needs, not a length, so such an n
    // must not be used to build the string. The result is then empty, as it is on failure.
    return std::wstring(buffer, n < std::size(buffer) ? n : 0);
}

// "TCPIPAddrStringd": the address in UTF-16LE ending in one 16-bit zero; nothing when it is not so.
std::optional<std::u16string> addressText(const std::vector<std::uint8_t> &data)
{
    // The shortest accepted value is the terminator alone, two zero bytes, which gives an empty
    // text rather than nothing. "1.2" takes 3 * 2 + 2 = 8 bytes.
    if (data.size() < 2 || data.size() % 2 != 0 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0)
        return std::nullopt;
    std::u16string text;
    // The bound leaves out the final pair, already checked as the terminator, so a zero found in
    // here lies inside the text and rejects the value.
    for (size_t i = 0; i + 2 < data.size(); i += 2) {
        const char16_t c = char16_t(data[i] | data[i + 1] << 8);
        if (c == 0)
            return std::nullopt;
        text += c;
    }
    return text;
}

} // namespace

int NetworkWindow::run(HINSTANCE instance)
{
    // Registers the list view class; without it CreateWindowExW could not create the WC_LISTVIEWW
    // controls in createControls().
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // Blocks until close() calls EndDialog, so passing this as a plain pointer is enough: the
    // object stays alive as long as the dialog. A dialog that cannot be created returns -1, which
    // becomes exit code 1.
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(kDialogTemplate), nullptr, &dialogProc,
                                           reinterpret_cast<LPARAM>(this));
    return result < 0 ? 1 : 0;
}

INT_PTR CALLBACK NetworkWindow::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer. Windows can send a dialog other messages
    // before that one, so the cases below check it before use.
    auto *self = reinterpret_cast<NetworkWindow *>(GetWindowLongPtrW(window, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        self = reinterpret_cast<NetworkWindow *>(lParam);
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->m_window = window;
        // Has to come first: readSettings() and fillMaps() look up controls by id and would find
        // none.
        self->createControls();
        self->readSettings();
        self->fillMaps();
        // Titled last: whoever finds the window by its title finds it ready.
        StandinRecord::write(L"title", self->m_title);
        SetWindowTextW(window, self->m_title.c_str());
        return TRUE;
    case WM_COMMAND:
        if (!self)
            break;
        // The low word is the control's id and the high word its notification code. Both are
        // checked because one control can send several codes, such as a combo reporting that its
        // list has dropped down.
        if (LOWORD(wParam) == kCreateButton && HIWORD(wParam) == BN_CLICKED)
            self->createPressed();
        else if (LOWORD(wParam) == kHostMapCombo && HIWORD(wParam) == CBN_SELCHANGE)
            self->mapSelected();
        else if (LOWORD(wParam) == IDCANCEL)
            self->close();
        return TRUE;
    case WM_CLOSE:
        if (self)
            self->close();
        return TRUE;
    }
    return FALSE;
}

void NetworkWindow::createControls()
{
    // Controls made with CreateWindowExW do not take over the dialog's font, so it is fetched here
    // and set on each one.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(m_window, WM_GETFONT, 0, 0));
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_window, GWLP_HINSTANCE));
    for (const ControlDef &def : kControls) {
        // The guest half is created too, just hidden, so its controls can be found by id and given
        // text, as kGuestMapText is.
        const DWORD visible = def.guest ? 0 : WS_VISIBLE;
        HWND control = CreateWindowExW(0, def.className, def.text, WS_CHILD | visible | def.style, def.left,
                                       def.top, def.width, def.height, m_window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(def.id)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Compared as strings because the table's pointer and the macro's need not be the same
        // address. A list view in report style shows no items until it has a column, so both are
        // added here.
        if (std::wstring(def.className) == WC_LISTVIEWW) {
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.cx = 120;
            column.pszText = const_cast<wchar_t *>(L"Player");
            SendMessageW(control, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
            column.cx = 40;
            column.pszText = const_cast<wchar_t *>(L"Ready");
            SendMessageW(control, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
        }
    }
    // The wanted client area. AdjustWindowRectEx grows it by the borders and caption, which can
    // make left and top negative, so the window's size is taken as differences. The group box ends
    // at 3 + 801 = 804, leaving 3 pixels on the right.
    RECT frame{0, 0, 807, 372};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(m_window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongPtrW(m_window, GWL_EXSTYLE)));
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
}

void NetworkWindow::readSettings()
{
    const auto name = Gta2Registry::readString(kNetworkKey, L"PlayerName");
    StandinRecord::write(L"player_name", name ? *name : kMissing);
    if (name)
        SetDlgItemTextW(m_window, kPlayerName, name->c_str());

    const auto addressValue = Gta2Registry::read(kNetworkKey, L"TCPIPAddrStringd");
    // Separates three outcomes for the record: no value, a value that is not proper text, and a
    // text, which may be empty.
    const auto address = addressValue ? addressText(addressValue->data) : std::nullopt;
    if (!addressValue)
        StandinRecord::write(L"tcpip_address", kMissing);
    else if (!address)
        StandinRecord::write(L"tcpip_address", L"<invalid>");
    else
        StandinRecord::write(L"tcpip_address", std::wstring(address->begin(), address->end()));
    // A guest meets its host's session at that address; a host is given its own, 127.0.0.1.
    if (address && !address->empty() && *address != u"127.0.0.1")
        SessionLink::greetHost(std::string(address->begin(), address->end()), SessionLink::port());

    // Checked against the address read above, so without a usable address a blob that is present
    // is recorded as invalid.
    const auto connection = Gta2Registry::read(kNetworkKey, L"UseConnectiond");
    if (!connection)
        StandinRecord::write(L"use_connection", kMissing);
    else
        StandinRecord::write(L"use_connection", address && DirectPlayAddress::matches(connection->data, *address)
                                 ? L"valid" : L"invalid");
}

void NetworkWindow::fillMaps()
{
    // Relative to the process's current directory, not to the folder of the executable.
    m_maps = MapList::descriptions(currentFolder() + L"\\data");
    const HWND combo = GetDlgItem(m_window, kHostMapCombo);
    for (const std::wstring &map : m_maps)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(map.c_str()));
    StandinRecord::write(L"maps", std::to_wstring(m_maps.size()));

    // Recorded as found, before the range check below, so the record shows a stored index even
    // when it is not used.
    const auto index = Gta2Registry::readNumber(kNetworkKey, L"map_index");
    StandinRecord::write(L"map_index_read", index ? std::to_wstring(*index) : kMissing);
    if (m_maps.empty())
        return;
    // A missing or too large index falls back to the first map: with 3 maps, 2 is kept and 3
    // becomes 0. The empty list has to be ruled out first, since even 0 would be out of range
    // there.
    const size_t selected = index && *index < m_maps.size() ? *index : 0;
    // CB_SETCURSEL does not send CBN_SELCHANGE, so mapSelected() does not run and starting up
    // leaves the registry's map_index unchanged. That is why the guest text is set separately on
    // the next line.
    SendMessageW(combo, CB_SETCURSEL, selected, 0);
    SetDlgItemTextW(m_window, kGuestMapText, m_maps[selected].c_str());
}

void NetworkWindow::mapSelected()
{
    // CB_ERR, which is -1, when nothing is selected; the sign test has to precede the conversion
    // to size_t, which would turn it into a huge number.
    const LRESULT index = SendDlgItemMessageW(m_window, kHostMapCombo, CB_GETCURSEL, 0, 0);
    if (index < 0 || size_t(index) >= m_maps.size())
        return;
    SetDlgItemTextW(m_window, kGuestMapText, m_maps[size_t(index)].c_str());
    const bool written = Gta2Registry::writeNumber(kNetworkKey, L"map_index", std::uint32_t(index));
    StandinRecord::write(written ? L"map_index" : L"map_index_failed", std::to_wstring(index));
}

void NetworkWindow::createPressed()
{
    // Counted before the test for a running responder, so repeated presses show in the record even
    // though they start nothing more.
    StandinRecord::write(L"create_pressed", std::to_wstring(++m_createPresses));
    if (m_responder.running())
        return;
    // A failed start is recorded with its port and does not stop the session listener from being
    // started as well.
    const bool listening = m_responder.start(m_enumPort);
    StandinRecord::write(listening ? L"hosting" : L"hosting_failed", std::to_wstring(m_enumPort));
    SessionLink::greetGuests(SessionLink::port());
}

void NetworkWindow::close()
{
    // The responder is stopped before the dialog ends, so hosting is over by the time run()
    // returns.
    m_responder.stop();
    StandinRecord::write(L"closed", L"1");
    EndDialog(m_window, 0);
}

// Static, so that its address can be given to m_responder as a plain function, with no window
// object needed.
void NetworkWindow::report(const std::string &key, const std::string &value)
{
    StandinRecord::write(key, value);
}
