#pragma once

#include <windows.h>

#include <string>

// The GTA2 the add-on starts: older copies are ended first, the new one runs "gta2.exe -n" in the
// GTA2 folder, and the close button of the banner ends it again.
class Gta2Process {
public:
    Gta2Process() = default;
    ~Gta2Process();
    Gta2Process(const Gta2Process &) = delete;
    Gta2Process &operator=(const Gta2Process &) = delete;

    // Ends every running process whose executable is "gta2.exe" in any letter case; processes that
    // cannot be opened are skipped.
    static void killAll();

    bool start(const std::wstring &gta2Folder);
    void terminate();

    DWORD processId() const { return m_processId; }
    DWORD threadId() const { return m_threadId; }

private:
    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
};
