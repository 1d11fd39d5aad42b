#pragma once

#include <string>

// Plain Win32 shell start of a program or document (ShellExecuteEx), shared by the Windows lobby and
// the helper the Linux lobby runs under Wine. The shell shows no dialog of its own on failure.
class Win32Shell {
public:
    struct Result {
        bool ok = false;
        std::wstring reason; // the system's words when not ok
    };

    // `show` is an SW_ value; empty `parameters` or `folder` are left to the shell.
    static Result open(const std::wstring &verb, const std::wstring &file, const std::wstring &parameters,
                       const std::wstring &folder, int show);
};
