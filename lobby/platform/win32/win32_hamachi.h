#pragma once

#include "win32_shell.h"

#include <string>

// Plain Win32 access to Hamachi for Windows: its install location (value "LocationW" of HKLM
// "SOFTWARE\Applied Networking\Hamachi"), its process "hamachi.exe", its start, the documents folder
// that takes the lobby's command file, and the shell's open of that file, which makes Hamachi join.
class Win32Hamachi {
public:
    // The install folder without a trailing backslash; empty when Hamachi left no location.
    static std::wstring folder();
    // Folder + "\hamachi.exe"; empty when there is no folder.
    static std::wstring program();
    static bool isInstalled();
    // Whether a process "hamachi.exe" runs; false with `error` set when the list cannot be read.
    static bool isRunning(std::wstring *error = nullptr);
    // Hamachi started with the shell, in its own folder.
    static Win32Shell::Result start();
    // The user's documents folder (CSIDL_PERSONAL); empty when the system names none.
    static std::wstring documentsFolder();
    // Opens the command file with the shell, in the documents folder, as a double click would.
    static Win32Shell::Result openCommandFile(const std::wstring &path);
};
