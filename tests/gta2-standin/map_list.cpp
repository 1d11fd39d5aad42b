/*
 * Lists a folder's map files and takes a display name out of each one's INI-style text.
 * descriptions() walks the folder, reads the head of each file it finds and hands the text to
 * descriptionOf(), which scans it line by line. A file that cannot be read or has no name still
 * takes a place in the list, as an empty string, so positions follow the directory listing.
 */
#include "map_list.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

namespace {

// Map files are a few hundred bytes; a bigger one is read only this far.
constexpr DWORD kMaxFileBytes = 64 * 1024;

std::string readHead(const std::wstring &path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string text(kMaxFileBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(file, text.data(), kMaxFileBytes, &read, nullptr))
        read = 0;
    CloseHandle(file);
    // Cuts the buffer back to the bytes actually read; after a failed read that leaves an empty
    // string.
    text.resize(read);
    return text;
}

std::string trimmed(const std::string &text)
{
    // Including the carriage return lets files with CRLF line ends parse like those with LF alone.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool equalsNoCase(const std::string &a, const char *b)
{
    const std::string bs(b);
    // The lengths are compared first because std::equal takes its count from a alone and would run
    // past a shorter bs.
    return a.size() == bs.size()
        && std::equal(a.begin(), a.end(), bs.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which plain char can hold for ANSI
               // letters above 127, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::wstring fromAnsi(const std::string &text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

} // namespace

std::wstring MapList::descriptionOf(const std::string &fileText)
{
    bool inMapFiles = false;
    size_t start = 0;
    while (start < fileText.size()) {
        size_t end = fileText.find('\n', start);
        if (end == std::string::npos)
            end = fileText.size();
        const std::string line = trimmed(fileText.substr(start, end - start));
        // For a last line without a line feed this lands beyond the text's size, which ends the
        // loop.
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            inMapFiles = equalsNoCase(line, "[MapFiles]");
            continue;
        }
        const auto equals = line.find('=');
        // The line is split at its first equals sign, so "Description = A=B" yields "A=B". The
        // first match within the section wins.
        if (inMapFiles && equals != std::string::npos && equalsNoCase(trimmed(line.substr(0, equals)), "Description"))
            return fromAnsi(trimmed(line.substr(equals + 1)));
    }
    return {};
}

std::vector<std::wstring> MapList::descriptions(const std::wstring &dataFolder)
{
    std::vector<std::wstring> maps;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dataFolder + L"\\*.mmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return maps;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            maps.push_back(descriptionOf(readHead(dataFolder + L"\\" + found.cFileName)));
    } while (maps.size() < kMaxMaps && FindNextFileW(search, &found));
    FindClose(search);
    return maps;
}
