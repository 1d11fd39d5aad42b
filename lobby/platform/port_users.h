#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A local port held by a socket, and the process that holds it.
struct PortUser {
    quint16 port = 0;
    bool tcp = true;    // else UDP
    qint64 pid = 0;     // 0 when it cannot be told (another user's process)
    QString program;    // the process's name ("gta2.exe"); empty when it cannot be told

    friend bool operator==(const PortUser &, const PortUser &) = default;
};

// Which of `ports` a socket on this machine holds, on any local address, IPv4 or IPv6, and which
// process holds it: bound UDP sockets, and TCP sockets listening or connected from that port (each
// keeps another program from binding it). A TCP socket bound but neither listening nor connected is
// not listed by the system's tables and so not found. One entry per port, protocol and process, in
// no particular order. What cannot be read is left out; the look-up never fails.
QList<PortUser> localPortUsers(const QList<quint16> &ports);
