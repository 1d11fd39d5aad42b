/*
 * Polls the top-level windows until one passes both the ownership and the title check. find()
 * starts one enumeration per round, and visit() leaves its hit in the Search that travels through
 * the LPARAM. That struct lives on find()'s stack, which works because EnumWindows returns only
 * after its last callback.
 */
#include "network_window_finder.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

// GTA2 needs a moment to open its window; polling a little slower than flat out leaves the CPU to it.
constexpr DWORD kPollMs = 20;

struct Search {
    DWORD processId;
    DWORD threadId;
    HWND found = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    DWORD processId = 0;
    const DWORD threadId = GetWindowThreadProcessId(window, &processId);
    // Either id is enough; a window is passed over only when both differ.
    if (processId != search->processId && threadId != search->threadId)
        return TRUE;
    wchar_t title[512];
    const int n = GetWindowTextW(window, title, int(std::size(title)));
    title[std::max(n, 0)] = L'\0';
    if (!NetworkWindowFinder::titleMatches(title))
        return TRUE;
    search->found = window;
    return FALSE;
}

} // namespace

bool NetworkWindowFinder::titleMatches(const wchar_t *title)
{
    std::wstring text(title);
    const size_t first = text.find_first_not_of(L' ');
    text = first == std::wstring::npos ? std::wstring() : text.substr(first, text.find_last_not_of(L' ') - first + 1);
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towlower(std::wint_t(c))); });
    return text.find(L"gta2") != std::wstring::npos;
}

HWND NetworkWindowFinder::find(DWORD processId, DWORD threadId, DWORD startTick)
{
    Search search{processId, threadId};
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    while (GetTickCount() - startTick < kTimeoutMs) {
        EnumWindows(&visit, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        Sleep(kPollMs);
    }
    return nullptr;
}
