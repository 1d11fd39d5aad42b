#include "platform/single_instance.h"

#include <windows.h>

// A named mutex in the user's session: the system releases it when the copy that holds it ends,
// however it ends, so no lock is ever left behind (a lock file's process id can be reused, and Wine
// reuses the same small ids after every restart).
struct SingleInstance::Held {
    ~Held()
    {
        if (mutex)
            CloseHandle(mutex);
    }
    HANDLE mutex = nullptr;
};

SingleInstance::SingleInstance(const QString & /*folder: the mutex needs none*/)
    : m_held(std::make_unique<Held>())
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    if (m_held->mutex)
        return true;
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Local\\Anywhere Lobby");
    if (!mutex)
        return true; // no way to tell: rather two copies than none
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    m_held->mutex = mutex;
    return true;
}
