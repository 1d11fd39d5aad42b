/*
 * Walks the folder's .mmp files and reads each as an INI file through Windows' profile functions.
 * A candidate must pass the size check and then match the trimmed description before its add-on
 * values are read. The walk runs to its end instead of stopping at a hit, so a later match
 * replaces an earlier one.
 */
#include "map_catalogue.h"

#include <windows.h>

#include <iterator>

namespace {

// Map files are a few hundred bytes; anything far bigger is not one and would only stall the watch.
constexpr ULONGLONG kMaxMapBytes = 64 * 1024;
constexpr DWORD kMaxText = 2048;

std::wstring trimmed(const std::wstring &text)
{
    const size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

std::wstring readText(const std::wstring &file, const wchar_t *section, const wchar_t *key)
{
    // One more than kMaxText for the terminator: a longer value is cut to 2048 characters, and n
    // leaves the terminator out.
    std::wstring buffer(kMaxText + 1, L'\0');
    const DWORD n = GetPrivateProfileStringW(section, key, L"", buffer.data(), DWORD(buffer.size()), file.c_str());
    buffer.resize(n);
    return buffer;
}

} // namespace

std::optional<MapCatalogue::Addon> MapCatalogue::find(const std::wstring &dataFolder, const std::wstring &description)
{
    const std::wstring wanted = trimmed(description);
    std::optional<Addon> match;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dataFolder + L"*.mmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return match;
    do {
        const ULONGLONG size = (ULONGLONG(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        // In a do-while, continue jumps to the condition, so FindNextFileW still moves on to the
        // next file.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || size > kMaxMapBytes)
            continue;
        const std::wstring file = dataFolder + found.cFileName;
        if (trimmed(readText(file, L"MapFiles", L"Description")) != wanted)
            continue;
        Addon addon;
        addon.gciFile = trimmed(readText(file, L"Addon", L"GCIfile"));
        addon.gxtFile = trimmed(readText(file, L"Addon", L"GXTfile"));
        addon.power = GetPrivateProfileIntW(L"Addon", L"Power", 0, file.c_str()) != 0;
        match = addon;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return match;
}
