/*
 * Appends test events to a text file, one UTF-8 line each. The wide write converts its texts and
 * calls the narrow one, which flattens line breaks, joins key and value with "=" and passes the
 * line to append. There a mutex keeps the threads of the process from writing at the same time.
 */
#include "standin_record.h"

#include <windows.h>

#include <iterator>

#include <mutex>

namespace {

std::wstring recordPath()
{
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = GetEnvironmentVariableW(L"GTA2_STANDIN_RECORD", buffer, DWORD(std::size(buffer)));
    // For a value that does not fit, the call returns the size it needs, so 520 characters or more
    // fall through to the default path.
    if (n > 0 && n < std::size(buffer))
        return buffer;
    const DWORD m = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    std::wstring path(buffer, m < std::size(buffer) ? m : 0);
    // An empty path has no separator: find_last_of gives npos, npos + 1 is 0, and only the bare
    // file name remains.
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + L"standin-record.txt";
}

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void append(const std::string &line)
{
    static std::mutex mutex;
    // Worked out on the first event and kept, so a later change of the variable has no effect.
    static const std::wstring path = recordPath();
    std::lock_guard lock(mutex);
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}

// Keeps one event on one line whatever the value holds.
std::string oneLine(std::string text)
{
    for (char &c : text) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return text;
}

} // namespace

void StandinRecord::write(const std::wstring &key, const std::wstring &value)
{
    write(utf8(key), utf8(value));
}

void StandinRecord::write(const std::string &key, const std::string &value)
{
    append(oneLine(key) + '=' + oneLine(value) + '\n');
}
