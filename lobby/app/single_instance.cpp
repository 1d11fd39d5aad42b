#include "single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

SingleInstance::SingleInstance(const QString &folder)
    : m_lock(QDir(folder).filePath(QStringLiteral("anywhere-lobby.lock")))
{
    // A running lobby holds the lock for days: it is never stale while its process lives.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    if (m_lock.tryLock(0))
        return true;
    // A copy that ended without removing its lock (a crash, a power cut) names its process id in it.
    // When the system has since given that id to this very copy, which holds no lock yet, the lock
    // looks alive but is stale: Wine hands out the same small ids after every restart.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.error() == QLockFile::LockFailedError && m_lock.getLockInfo(&pid, &host, &application)
        && pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName())
        return m_lock.removeStaleLockFile() && m_lock.tryLock(0);
    return false;
}
