// Drives a GTA2 network window from inside Wine the way the lobby and the add-on do, for the tests:
//   standin-driver wait <title> <timeout ms>     exit 0 once a top-level window with that title exists
//   standin-driver maps <title>                  prints the map combo's (1026) entries, one per line
//   standin-driver text <title> <control id>     prints a control's text
//   standin-driver select-map <title> <index>    selects a map as a user would (the window is told)
//   standin-driver alt-c <title>                 brings the window forward and types Alt+C
//   standin-driver close <title>                 asks the window to close
//   standin-driver screenshot <title> <file.bmp> saves what the screen shows of the window
// Exit codes: 0 done, 1 bad arguments, 2 no such window, 3 the action failed.
#include <windows.h>

#include <string>

namespace {

constexpr int kMapCombo = 1026;

void print(const std::wstring &text)
{
    const std::wstring line = text + L"\n";
    const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), utf8.data(), n, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), DWORD(utf8.size()), &written, nullptr);
}

std::wstring controlText(HWND control)
{
    const LRESULT length = SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(size_t(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(control, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(copied));
    return text;
}

int waitForWindow(const wchar_t *title, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!FindWindowW(nullptr, title)) {
        if (GetTickCount() - start > timeoutMs)
            return 2;
        Sleep(50);
    }
    return 0;
}

int listMaps(HWND window)
{
    const HWND combo = GetDlgItem(window, kMapCombo);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    if (count < 0)
        return 3;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
        std::wstring text(size_t(length > 0 ? length : 0) + 1, L'\0');
        const LRESULT copied = SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(size_t(copied > 0 ? copied : 0));
        print(text);
    }
    return 0;
}

int selectMap(HWND window, int index)
{
    const HWND combo = GetDlgItem(window, kMapCombo);
    if (SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0) != index)
        return 3;
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(kMapCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    return 0;
}

int typeAltC(HWND window)
{
    SetForegroundWindow(window);
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_MENU, 'C', 'C', VK_MENU};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    return SendInput(4, keys, sizeof(INPUT)) == 4 ? 0 : 3;
}

// A 24-bit BMP of the window's screen area, for looking at a layout by eye.
int screenshot(HWND window, const wchar_t *path)
{
    SetForegroundWindow(window);
    RECT r;
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return 3;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    const DWORD rowBytes = DWORD((width * 3 + 3) & ~3);
    std::string pixels(size_t(rowBytes) * size_t(height), '\0');
    GetDIBits(memory, bitmap, 0, UINT(height), pixels.data(), reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = DWORD(file.bfOffBits + pixels.size());
    HANDLE out = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return 3;
    DWORD written = 0;
    const bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) && WriteFile(out, &info, sizeof info, &written, nullptr)
        && WriteFile(out, pixels.data(), DWORD(pixels.size()), &written, nullptr);
    CloseHandle(out);
    return ok ? 0 : 3;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 1;
    const std::wstring command = argv[1];
    const wchar_t *title = argv[2];
    if (command == L"wait")
        return argc == 4 ? waitForWindow(title, DWORD(_wtoi(argv[3]))) : 1;

    const HWND window = FindWindowW(nullptr, title);
    if (!window)
        return 2;
    if (command == L"maps")
        return listMaps(window);
    if (command == L"text" && argc == 4) {
        const HWND control = GetDlgItem(window, _wtoi(argv[3]));
        if (!control)
            return 3;
        print(controlText(control));
        return 0;
    }
    if (command == L"select-map" && argc == 4)
        return selectMap(window, _wtoi(argv[3]));
    if (command == L"alt-c")
        return typeAltC(window);
    if (command == L"screenshot" && argc == 4)
        return screenshot(window, argv[3]);
    if (command == L"close")
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 3;
    return 1;
}
