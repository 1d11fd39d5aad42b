/*
 * Cuts the program's path after its last slash; with no slash, npos + 1 is 0 and nothing remains.
 */
#include "own_folder.h"

#include <windows.h>

#include <iterator>

std::wstring ownFolder()
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    std::wstring path(buffer, n < std::size(buffer) ? n : 0);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path;
}
