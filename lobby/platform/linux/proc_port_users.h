#pragma once

#include "platform/port_users.h"

#include <QList>
#include <QString>

// The sockets of /proc/net/{tcp,tcp6,udp,udp6} on the given ports, and their processes found through
// the socket handles in /proc/<pid>/fd. Another user's process hides its handles: its sockets are
// listed without a process. `procRoot` is /proc but for tests.
class ProcPortUsers {
public:
    static QList<PortUser> find(const QList<quint16> &ports, const QString &procRoot = QStringLiteral("/proc"));
};
