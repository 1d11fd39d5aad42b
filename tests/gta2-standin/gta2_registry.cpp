/*
 * Reads and writes registry values below one fixed path, opening and closing the key within each
 * call, so no handle or other state outlives a call. The single-value readers go through read(),
 * which returns the raw bytes and type, and then accept just the types they can decode. Failures
 * come back as an empty optional, false or an empty list, without the Windows error code.
 */
#include "gta2_registry.h"

#include <windows.h>

#include <iterator>

namespace {

std::wstring keyPath(const wchar_t *key)
{
    return std::wstring(L"software\\dma design ltd\\gta2\\") + key;
}

// Returns null when the key cannot be opened, whatever the reason; otherwise the caller owns the
// handle and must close it.
HKEY openKey(const wchar_t *key, REGSAM access)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath(key).c_str(), 0, access | KEY_WOW64_32KEY, &handle) != ERROR_SUCCESS)
        return nullptr;
    return handle;
}

// Joins little-endian byte pairs up to the first zero character or the end of the data, so a
// string stored without a terminator is still read whole. An odd last byte is ignored.
std::wstring fromUtf16Bytes(const std::vector<std::uint8_t> &data)
{
    std::wstring text;
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const wchar_t c = wchar_t(data[i] | data[i + 1] << 8);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

} // namespace

std::optional<Gta2Registry::Value> Gta2Registry::read(const wchar_t *key, const wchar_t *name)
{
    HKEY handle = openKey(key, KEY_QUERY_VALUE);
    if (!handle)
        return std::nullopt;
    Value value;
    DWORD size = 0;
    DWORD type = 0;
    // The first query, with no buffer, yields the size to allocate; the second fetches the data.
    // If the value grows in between, the second query fails and the caller gets nothing rather
    // than a cut-off value.
    LSTATUS status = RegQueryValueExW(handle, name, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.resize(size);
        status = RegQueryValueExW(handle, name, nullptr, &type, value.data.data(), &size);
        value.data.resize(size);
        value.type = type;
    }
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::optional<std::wstring> Gta2Registry::readString(const wchar_t *key, const wchar_t *name)
{
    const auto value = read(key, name);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
        return std::nullopt;
    return fromUtf16Bytes(value->data);
}

std::optional<std::uint32_t> Gta2Registry::readNumber(const wchar_t *key, const wchar_t *name)
{
    const auto value = read(key, name);
    if (!value || value->type != REG_DWORD || value->data.size() != 4)
        return std::nullopt;
    const auto &d = value->data;
    return std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 | std::uint32_t(d[3]) << 24;
}

bool Gta2Registry::writeNumber(const wchar_t *key, const wchar_t *name, std::uint32_t value)
{
    HKEY handle = nullptr;
    // Creates the key when it does not exist yet, so a number can be saved where a read would
    // still find nothing.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath(key).c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                        nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD data = value;
    const bool ok = RegSetValueExW(handle, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&data), sizeof data)
        == ERROR_SUCCESS;
    RegCloseKey(handle);
    return ok;
}

std::vector<std::pair<std::wstring, Gta2Registry::Value>> Gta2Registry::readAll(const wchar_t *key)
{
    std::vector<std::pair<std::wstring, Value>> values;
    HKEY handle = openKey(key, KEY_QUERY_VALUE);
    if (!handle)
        return values;
    for (DWORD index = 0; index < 1000; ++index) {
        wchar_t name[256];
        // Goes in as the buffer's capacity and comes back as the name's length without the
        // terminator, so it has to be set again for each value, as does size.
        DWORD nameLength = DWORD(std::size(name));
        DWORD type = 0;
        std::vector<std::uint8_t> data(4096);
        DWORD size = DWORD(data.size());
        if (RegEnumValueW(handle, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            break;
        data.resize(size);
        values.push_back({std::wstring(name, nameLength), Value{type, std::move(data)}});
    }
    RegCloseKey(handle);
    return values;
}

std::wstring Gta2Registry::describe(const Value &value)
{
    if (value.type == REG_SZ || value.type == REG_EXPAND_SZ)
        return fromUtf16Bytes(value.data);
    if (value.type == REG_DWORD && value.data.size() == 4) {
        const auto &d = value.data;
        return std::to_wstring(std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16
                               | std::uint32_t(d[3]) << 24);
    }
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring text = L"hex:";
    for (const std::uint8_t b : value.data) {
        // High half first, two digits per byte: 0x3F becomes "3f".
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}
