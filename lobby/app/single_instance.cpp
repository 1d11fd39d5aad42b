#include "single_instance.h"

#include <QDir>
#include <QFileInfo>

SingleInstance::SingleInstance(const QString &folder)
    : m_lock(QDir(folder).filePath(QStringLiteral("anywhere-lobby.lock")))
{
    // A running lobby holds the lock for days: it is never stale while its process lives.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    return m_lock.tryLock(0);
}
