#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

struct SingleInstance::Held {
    explicit Held(const QString &path) : lock(path) {}
    QLockFile lock;
};

SingleInstance::SingleInstance(const QString &folder)
    : m_held(std::make_unique<Held>(QDir(folder).filePath(QStringLiteral("anywhere-lobby.lock"))))
{
    // A running lobby holds the lock for days: it is never stale while its process lives.
    m_held->lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    QLockFile &lock = m_held->lock;
    QDir().mkpath(QFileInfo(lock.fileName()).absolutePath());
    if (lock.tryLock(0))
        return true;
    // A copy that ended without removing its lock (a crash, a power cut) names its process id in it.
    // When the system has since given that id to this very copy, which holds no lock yet, the lock
    // looks alive but is stale.
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.error() == QLockFile::LockFailedError && lock.getLockInfo(&pid, &host, &application)
        && pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName())
        return lock.removeStaleLockFile() && lock.tryLock(0);
    return false;
}
