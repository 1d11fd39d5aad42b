#pragma once

#include <QString>

#include <memory>

// One copy of the lobby per user: the first copy holds the lock for as long as it runs; a lock left by
// a copy that died is taken over. Linux keeps a lock file in the settings folder; Windows a named
// mutex, which the system releases however the holder ends.
class SingleInstance {
public:
    explicit SingleInstance(const QString &folder);
    ~SingleInstance();

    // True when this copy is the only one; false when another copy holds the lock.
    bool acquire();

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};
