#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Plain Win32 registry access for GTA2's and Windows' values, shared by the Windows lobby and the
// helper the Linux lobby runs under Wine. GTA2 is a 32-bit program: its HKEY_LOCAL_MACHINE
// "Software" keys live in the 32-bit view, so those are always opened with KEY_WOW64_32KEY.
class Win32Registry {
public:
    enum class Root { LocalMachine, CurrentUser };

    struct Value {
        std::uint32_t type = 0;          // REG_SZ, REG_DWORD, ... as stored
        std::vector<std::uint8_t> data;  // the stored bytes (texts in UTF-16LE with their end zero)
    };

    // 0 on success, else the Win32 error code.
    struct Status {
        long code = 0;
        bool ok() const { return code == 0; }
    };

    // nullopt when the key or value is missing (`error` gets the code).
    static std::optional<Value> read(Root root, const std::wstring &key, const std::wstring &name, long *error = nullptr);
    // Creates the key when missing.
    static Status write(Root root, const std::wstring &key, const std::wstring &name, const Value &value);
    // ERROR_FILE_NOT_FOUND from `keyMissing` true when the key itself could not be opened.
    static Status remove(Root root, const std::wstring &key, const std::wstring &name, bool *keyMissing = nullptr);

    // Whether a key of that root is reached through the 32-bit view.
    static bool uses32BitView(Root root, const std::wstring &key);
};
