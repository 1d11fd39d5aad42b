/*
 * Tells whether a program runs by walking a fresh snapshot of the system's process list and
 * comparing file names. When no snapshot can be taken, Windows' error text goes to the failure
 * handler.
 */
#include "platform/process_check.h"

#include <windows.h>
#include <tlhelp32.h>

namespace {

// Must be called straight after the failed call, as a later system call may replace the thread's
// last error.
QString lastErrorText()
{
    const DWORD code = GetLastError();
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    // System messages end with a line break, which trimmed() drops; a code without a message gives
    // a text like "error 1234".
    QString text = length ? QString::fromWCharArray(buffer, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
    if (buffer)
        LocalFree(buffer);
    return text;
}

// One snapshot of the process list per question; the entry's executable name has no folder.
class ProcessCheckWin32 : public ProcessCheck {
public:
    bool isRunning(const QString &exeName) override
    {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) {
            reportFailure(lastErrorText());
            return false;
        }
        PROCESSENTRY32W entry{};
        // Process32FirstW fails unless the size is set beforehand.
        entry.dwSize = sizeof(entry);
        bool found = false;
        for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
            found = QString::fromWCharArray(entry.szExeFile).compare(exeName, Qt::CaseInsensitive) == 0;
        CloseHandle(snapshot);
        return found;
    }
};

} // namespace

std::unique_ptr<ProcessCheck> ProcessCheck::createDefault()
{
    return std::make_unique<ProcessCheckWin32>();
}
