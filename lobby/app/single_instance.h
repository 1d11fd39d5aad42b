#pragma once

#include <QLockFile>
#include <QString>

// One copy of the lobby per user: the first copy holds a lock file in the settings folder for as long
// as it runs; a lock left by a copy that died is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &folder);

    // True when this copy is the only one; false when another copy holds the lock.
    bool acquire();

private:
    QLockFile m_lock;
};
