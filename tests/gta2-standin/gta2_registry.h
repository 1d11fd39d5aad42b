#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// GTA2's own registry values under HKEY_LOCAL_MACHINE "software\dma design ltd\gta2\<key>". GTA2 is
// a 32-bit program, so they live in the 32-bit view (Wow6432Node on 64-bit Windows); this 64-bit
// stand-in reaches them the same way.
class Gta2Registry {
public:
    struct Value {
        unsigned long type = 0;
        std::vector<std::uint8_t> data;
    };

    static std::optional<Value> read(const wchar_t *key, const wchar_t *name);
    static std::optional<std::wstring> readString(const wchar_t *key, const wchar_t *name);
    static std::optional<std::uint32_t> readNumber(const wchar_t *key, const wchar_t *name);
    static bool writeNumber(const wchar_t *key, const wchar_t *name, std::uint32_t value);
    // Every value of a key, in the registry's order; empty when the key does not exist.
    static std::vector<std::pair<std::wstring, Value>> readAll(const wchar_t *key);
    // A value as a record text: strings as they are, numbers in decimal, anything else as hex bytes.
    static std::wstring describe(const Value &value);
};
