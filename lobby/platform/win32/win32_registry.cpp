/*
 * Reads, writes and deletes single registry values as raw bytes, without interpreting their type.
 * Each of the three operations opens the key with just the right it needs, works on one value and
 * closes the key again, so no handle outlives a call. They share rootHandle(), trimmed() and
 * access(), which makes them agree on the key and the view they reach.
 */
#include "win32_registry.h"

#include <windows.h>

#include <cwctype>

namespace {

HKEY rootHandle(Win32Registry::Root root)
{
    return root == Win32Registry::Root::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Outside the keys uses32BitView() picks, no view flag is added and the process's default view
// applies.
REGSAM access(Win32Registry::Root root, const std::wstring &key, REGSAM rights)
{
    return Win32Registry::uses32BitView(root, key) ? (rights | KEY_WOW64_32KEY) : rights;
}

// Key paths arrive as the lobby writes them, some with a trailing backslash.
std::wstring trimmed(const std::wstring &key)
{
    std::wstring out = key;
    while (!out.empty() && out.back() == L'\\')
        out.pop_back();
    return out;
}

} // namespace

// Compares the first part of the path without regard to case. "Software" and "SOFTWARE\Games" give
// true; "SoftwareX" gives false, because the character after the eight letters is not a backslash.
bool Win32Registry::uses32BitView(Root root, const std::wstring &key)
{
    if (root != Root::LocalMachine)
        return false;
    static const std::wstring software = L"software";
    if (key.size() < software.size())
        return false;
    for (size_t i = 0; i < software.size(); ++i) {
        if (std::towlower(key[i]) != software[i])
            return false;
    }
    return key.size() == software.size() || key[software.size()] == L'\\';
}

std::optional<Win32Registry::Value> Win32Registry::read(Root root, const std::wstring &key, const std::wstring &name, long *error)
{
    HKEY handle = nullptr;
    LSTATUS status = RegOpenKeyExW(rootHandle(root), trimmed(key).c_str(), 0, access(root, key, KEY_QUERY_VALUE), &handle);
    if (status != ERROR_SUCCESS) {
        if (error)
            *error = status;
        return std::nullopt;
    }
    Value value;
    DWORD type = 0;
    DWORD size = 0;
    status = RegQueryValueExW(handle, name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between the two calls; ask again until it fits.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
        value.data.resize(size);
        // size goes in as the buffer's capacity and comes out as the bytes stored or, with
        // ERROR_MORE_DATA, the bytes needed, which the next round allocates. A value that grew
        // from 8 to 12 bytes fails once, leaves 12 in size and then fits.
        status = RegQueryValueExW(handle, name.c_str(), nullptr, &type, value.data.empty() ? nullptr : value.data.data(), &size);
        if (status == ERROR_SUCCESS) {
            // The value may also have shrunk since it was measured.
            value.data.resize(size);
            break;
        }
    }
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS) {
        if (error)
            *error = status;
        return std::nullopt;
    }
    value.type = type;
    if (error)
        *error = 0;
    return value;
}

Win32Registry::Status Win32Registry::write(Root root, const std::wstring &key, const std::wstring &name, const Value &value)
{
    HKEY handle = nullptr;
    // Opens the key if it exists and otherwise creates it with its missing parents;
    // REG_OPTION_NON_VOLATILE keeps a new key across restarts.
    LSTATUS status = RegCreateKeyExW(rootHandle(root), trimmed(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     access(root, key, KEY_SET_VALUE), nullptr, &handle, nullptr);
    if (status != ERROR_SUCCESS)
        return {status};
    status = RegSetValueExW(handle, name.c_str(), 0, value.type, value.data.empty() ? nullptr : value.data.data(),
                            static_cast<DWORD>(value.data.size()));
    RegCloseKey(handle);
    return {status};
}

Win32Registry::Status Win32Registry::remove(Root root, const std::wstring &key, const std::wstring &name, bool *keyMissing)
{
    HKEY handle = nullptr;
    LSTATUS status = RegOpenKeyExW(rootHandle(root), trimmed(key).c_str(), 0, access(root, key, KEY_SET_VALUE), &handle);
    // A key that exists but denies access counts here too; the returned code tells the cases
    // apart.
    if (keyMissing)
        *keyMissing = status != ERROR_SUCCESS;
    if (status != ERROR_SUCCESS)
        return {status};
    status = RegDeleteValueW(handle, name.c_str());
    RegCloseKey(handle);
    return {status};
}
