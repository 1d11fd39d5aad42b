#include "gta2_process.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// Long enough for a killed GTA2 to be gone before its successor looks for windows.
constexpr DWORD kExitWaitMs = 3000;
constexpr int kStartAttempts = 2;

std::wstring upper(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towupper(std::wint_t(c))); });
    return text;
}

bool isGta2(const PROCESSENTRY32W &entry)
{
    std::wstring name = upper(entry.szExeFile);
    if (name == L"GTA2.EXE")
        return true;
    const size_t slash = name.find_last_of(L"\\/");
    return slash != std::wstring::npos && name.substr(slash + 1) == L"GTA2.EXE";
}

} // namespace

Gta2Process::~Gta2Process()
{
    if (m_process)
        CloseHandle(m_process);
}

void Gta2Process::killAll()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    std::vector<HANDLE> ending;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (!isGta2(entry) || entry.th32ProcessID == GetCurrentProcessId())
            continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (!process)
            continue;
        if (TerminateProcess(process, 0))
            ending.push_back(process);
        else
            CloseHandle(process);
    }
    CloseHandle(snapshot);
    if (!ending.empty())
        WaitForMultipleObjects(DWORD(std::min<size_t>(ending.size(), MAXIMUM_WAIT_OBJECTS)), ending.data(), TRUE, kExitWaitMs);
    for (HANDLE process : ending)
        CloseHandle(process);
}

bool Gta2Process::start(const std::wstring &gta2Folder)
{
    const std::wstring program = gta2Folder + L"gta2.exe";
    PROCESS_INFORMATION info{};
    // Wine now and then fails a start with an internal error (about once in 1700 here) that the
    // next try does not repeat; a GTA2 that really cannot start fails both tries at once.
    for (int attempt = 0; attempt < kStartAttempts && !info.hProcess; ++attempt) {
        std::wstring arguments = L" -n"; // CreateProcessW may write into it
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(program.c_str(), arguments.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                            gta2Folder.c_str(), &startup, &info))
            info = PROCESS_INFORMATION{};
    }
    if (!info.hProcess)
        return false;
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    m_threadId = info.dwThreadId;
    return true;
}

void Gta2Process::terminate()
{
    if (m_process)
        TerminateProcess(m_process, 0);
}
