#pragma once

#include <windows.h>

// Finds GTA2's network window: a top-level window whose title, trimmed and lower-cased, contains
// "gta2" and which belongs to the started process or was made by its first thread. Another program's
// window titled "GTA2" is not it.
class NetworkWindowFinder {
public:
    static constexpr DWORD kTimeoutMs = 15000;

    // Searches until found or kTimeoutMs after `startTick`; nullptr when nothing turned up.
    static HWND find(DWORD processId, DWORD threadId, DWORD startTick);
    static bool titleMatches(const wchar_t *title);
};
