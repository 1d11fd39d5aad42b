// Looks at GTA2's network window after the add-on has taken it over, for the tests:
//   netpanel-probe layout <title>        window rectangle, styles, every child's rectangle (client
//                                        coordinates), list view column widths, create button state
//   netpanel-probe banner <title>        where the add-on's banner sits and what its labels say
//   netpanel-probe rect <title>          a top-level window's rectangle
//   netpanel-probe decoy <title> <ms>    shows a plain window with that title for <ms> milliseconds
// Prints "key=value" lines. Exit codes: 0 done, 1 bad arguments, 2 no such window.
#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

// Reports on another process's window by printing one UTF-8 line per fact, which the tests read
// back as a map. wmain finds the top-level window by its title and hands it to the function for
// the chosen command; the decoy command instead creates a window and keeps it alive. The functions
// share no state, and their return value becomes the exit code.
void print(const std::wstring &key, const std::wstring &value)
{
    const std::wstring line = key + L"=" + value + L"\n";
    // The first call only measures and the second converts. The length is passed explicitly, so no
    // terminating zero is counted or written.
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), utf8.data(), n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

std::wstring numbers(std::initializer_list<long> values)
{
    std::wstring text;
    for (const long v : values)
        text += (text.empty() ? L"" : L" ") + std::to_wstring(v);
    return text;
}

std::wstring textOf(HWND window)
{
    wchar_t buffer[2200];
    // The message is sent directly because GetWindowText does not fetch the text of a control in
    // another process. Text beyond the buffer is cut, and the returned count leaves out the
    // terminator.
    const LRESULT n = SendMessageW(window, WM_GETTEXT, WPARAM(std::size(buffer)), reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, n > 0 ? size_t(n) : 0);
}

std::wstring hex(LONG_PTR value)
{
    wchar_t buffer[32];
    wsprintfW(buffer, L"%08lx", static_cast<unsigned long>(value));
    return buffer;
}

int layout(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    print(L"window", numbers({r.left, r.top, r.right - r.left, r.bottom - r.top}));
    print(L"style", hex(GetWindowLongPtrW(window, GWL_STYLE)));
    print(L"exstyle", hex(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    // Walks the direct children in Z order. A banner that is a child window is left out, so the
    // output holds just GTA2's own controls.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[64] = {};
        GetClassNameW(child, className, int(std::size(className)));
        if (std::wstring(className) == L"NetpanelBanner")
            continue;
        GetWindowRect(child, &r);
        // Treats the rectangle as two points and converts both from screen to client coordinates.
        // With the client area at 100,200, a control at 103,606 on screen is printed as 3,406,
        // while its size stays the same.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
        print(L"control." + std::to_wstring(GetDlgCtrlID(child)), numbers({r.left, r.top, r.right - r.left, r.bottom - r.top}));
    }
    for (const int id : {1024, 1050}) {
        HWND list = GetDlgItem(window, id);
        // This message takes a column index and returns the width itself, so it works across
        // processes without shared memory.
        print(L"columns." + std::to_wstring(id),
              numbers({long(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0)), long(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0))}));
    }
    print(L"enabled.1002", IsWindowEnabled(GetDlgItem(window, 1002)) ? L"1" : L"0");
    return 0;
}

// Carries the wanted owner into the EnumWindows callback and the match back out through its single
// LPARAM.
struct BannerSearch {
    HWND owner;
    HWND found = nullptr;
};

BOOL CALLBACK findOwnedBanner(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<BannerSearch *>(data);
    wchar_t className[64] = {};
    GetClassNameW(window, className, int(std::size(className)));
    // The class name alone could match a banner that belongs to another window, so the owner has
    // to agree too. Returning FALSE ends the enumeration at the first match.
    if (std::wstring(className) == L"NetpanelBanner" && GetWindow(window, GW_OWNER) == search->owner) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int banner(HWND window)
{
    HWND panel = FindWindowExW(window, nullptr, L"NetpanelBanner", nullptr);
    print(L"kind", panel ? L"child" : L"popup");
    if (!panel) {
        BannerSearch search{window};
        EnumWindows(&findOwnedBanner, reinterpret_cast<LPARAM>(&search));
        panel = search.found;
    }
    if (!panel) {
        // This second "kind" line follows the "popup" printed above; a reader that keeps the last
        // value for a key ends up with "none".
        print(L"kind", L"none");
        return 0;
    }
    POINT origin{0, 0};
    // The offset is measured from the window's client origin on screen, so a child banner and an
    // owned popup give comparable numbers.
    ClientToScreen(window, &origin);
    RECT r;
    GetWindowRect(panel, &r);
    print(L"offset", numbers({r.left - origin.x, r.top - origin.y}));
    print(L"size", numbers({r.right - r.left, r.bottom - r.top}));
    print(L"visible", IsWindowVisible(panel) ? L"1" : L"0");
    for (HWND item = GetWindow(panel, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
        const std::wstring id = std::to_wstring(GetDlgCtrlID(item));
        print(L"item." + id, textOf(item));
        // IsWindowVisible also looks at the parents, so every label reads 0 while the banner
        // itself is hidden.
        print(L"shown." + id, IsWindowVisible(item) ? L"1" : L"0");
    }
    return 0;
}

int decoy(const wchar_t *title, DWORD ms)
{
    HWND window = CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 2;
    const DWORD start = GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    while (GetTickCount() - start < ms) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        // Sleeps until a message arrives, but 50 ms at most, so the elapsed time is checked again
        // even when nothing happens.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 1;
    const std::wstring command = argv[1];
    // Handled before the window search, because this command creates the window that the others
    // would look for.
    if (command == L"decoy")
        return argc == 4 ? decoy(argv[2], DWORD(_wtoi(argv[3]))) : 1;
    const HWND window = FindWindowW(nullptr, argv[2]);
    if (!window)
        return 2;
    if (command == L"layout")
        return layout(window);
    if (command == L"banner")
        return banner(window);
    if (command == L"rect") {
        RECT r;
        GetWindowRect(window, &r);
        print(L"window", numbers({r.left, r.top, r.right - r.left, r.bottom - r.top}));
        return 0;
    }
    return 1;
}
