/*
 * Finds top-level windows by title, brings one to the front and types Alt+C into it. sendAltC()
 * goes through bringToFront() first, because SendInput reaches whatever has the foreground and not
 * a chosen window. Both block the calling thread while they wait for the switch, for about a
 * second at most.
 */
#include "win32_windows.h"

#include "win32_error_text.h"

#include <windows.h>

namespace {

HWND windowOf(std::uintptr_t handle)
{
    return reinterpret_cast<HWND>(handle);
}

// A dialog owned by the window counts as well, since GA_ROOTOWNER follows parents and owners up to
// the main window.
bool isForeground(HWND window)
{
    const HWND foreground = GetForegroundWindow();
    return foreground && (foreground == window || GetAncestor(foreground, GA_ROOTOWNER) == window);
}

// Activation of another program's window completes in that program's thread: wait a little for it.
bool waitForForeground(HWND window)
{
    const DWORD start = GetTickCount();
    while (!isForeground(window)) {
        // The unsigned difference stays right when the tick count wraps round to zero.
        if (GetTickCount() - start > 1000)
            return false;
        Sleep(10);
    }
    return true;
}

Win32Windows::Result failure(const std::wstring &reason)
{
    return {false, reason};
}

} // namespace

std::optional<Win32Windows::Found> Win32Windows::find(const std::vector<std::wstring> &titles)
{
    // An earlier title wins over a later one even if both windows are open. FindWindowW compares
    // whole titles, ignoring case.
    for (size_t i = 0; i < titles.size(); ++i) {
        if (const HWND window = FindWindowW(nullptr, titles[i].c_str()))
            return Found{reinterpret_cast<std::uintptr_t>(window), i};
    }
    return std::nullopt;
}

Win32Windows::Result Win32Windows::bringToFront(std::uintptr_t handle)
{
    const HWND window = windowOf(handle);
    if (!handle || !IsWindow(window))
        return failure(L"The window has closed.");
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    // Windows lets only the foreground program hand the foreground on; sharing its input state for the
    // moment of the switch counts as being it.
    const HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD self = GetCurrentThreadId();
    // Nothing is attached when there is no foreground window or this thread owns it. The result is
    // kept so that the detach below undoes just what was done here.
    const bool attached = foregroundThread && foregroundThread != self && AttachThreadInput(self, foregroundThread, TRUE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    if (attached)
        AttachThreadInput(self, foregroundThread, FALSE);
    // The window that is really in front decides, not the result of SetForegroundWindow.
    if (!waitForForeground(window))
        return failure(L"The window could not be brought to the front.");
    return {true, {}};
}

Win32Windows::Result Win32Windows::sendAltC(std::uintptr_t handle)
{
    Result front = bringToFront(handle);
    if (!front.ok)
        return front;
    INPUT keys[4] = {};
    // Alt down, C down, C up, Alt up: indexes 2 and 3 are the releases, and Alt is held until C is
    // up.
    const WORD codes[4] = {VK_MENU, 'C', 'C', VK_MENU};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = codes[i];
        keys[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    // SendInput returns the number of events it inserted, so fewer than four is a failure.
    if (SendInput(4, keys, sizeof(INPUT)) != 4)
        return failure(Win32ErrorText::of(GetLastError()));
    return {true, {}};
}
