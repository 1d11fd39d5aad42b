/*
 * Finds Hamachi through the registry and drives it through the shell. The location in the registry
 * is the root of the chain: folder() reads it, program() adds the executable's name, and
 * isInstalled() and start() build on that path. Nothing is cached, so these calls read the
 * registry afresh and see an install or removal made meanwhile. isRunning() stands apart and goes
 * by the process name alone.
 */
#include "win32_hamachi.h"

#include "win32_error_text.h"

#include <windows.h>

#include <shlobj.h>
#include <tlhelp32.h>

namespace {

const wchar_t *const kKey = L"SOFTWARE\\Applied Networking\\Hamachi";
const wchar_t *const kExe = L"hamachi.exe";

// Hamachi's installer may be a 32-bit or a 64-bit program: its key is looked for in both views.
std::wstring readLocation(REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return {};
    std::wstring text;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and fetches just the type and the size in bytes.
    if (RegQueryValueExW(key, L"LocationW", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)
        && size > 0) {
        // The stored text may lack its end zero, so one extra zeroed character is reserved, and
        // c_str() below cuts at the first zero. A size of 20 bytes gives 11 characters here and 10
        // after the read.
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, L"LocationW", nullptr, &type, reinterpret_cast<BYTE *>(buffer.data()), &size) == ERROR_SUCCESS) {
            buffer.resize(size / sizeof(wchar_t));
            text = buffer.c_str();
        }
    }
    RegCloseKey(key);
    return text;
}

} // namespace

std::wstring Win32Hamachi::folder()
{
    // The 32-bit view wins when both views hold a location.
    std::wstring location = readLocation(KEY_WOW64_32KEY);
    if (location.empty())
        location = readLocation(KEY_WOW64_64KEY);
    // program() adds its own backslash, so "C:\Hamachi\" is returned as "C:\Hamachi".
    while (!location.empty() && location.back() == L'\\')
        location.pop_back();
    return location;
}

std::wstring Win32Hamachi::program()
{
    const std::wstring location = folder();
    return location.empty() ? std::wstring() : location + L"\\" + kExe;
}

bool Win32Hamachi::isInstalled()
{
    const std::wstring path = program();
    if (path.empty())
        return false;
    // The registry entry can outlive the files, so the file itself is looked for; a folder of that
    // name does not count.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32Hamachi::isRunning(std::wstring *error)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        if (error)
            *error = Win32ErrorText::of(GetLastError());
        return false;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        found = CompareStringOrdinal(entry.szExeFile, -1, kExe, -1, TRUE) == CSTR_EQUAL;
    CloseHandle(snapshot);
    return found;
}

Win32Shell::Result Win32Hamachi::start()
{
    const std::wstring path = program();
    if (path.empty())
        return {false, L"Hamachi's install location is not in the registry."};
    return Win32Shell::open(L"Open", path, {}, folder(), SW_SHOWNORMAL);
}

std::wstring Win32Hamachi::documentsFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return path;
}

Win32Shell::Result Win32Hamachi::openCommandFile(const std::wstring &path)
{
    return Win32Shell::open(L"Open", path, {}, documentsFolder(), SW_SHOWNORMAL);
}
