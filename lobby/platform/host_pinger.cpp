/*
 * Conversions between text and numbers for pingers, needing no socket.
 */
#include "host_pinger.h"

#include <QHostAddress>

quint32 HostPinger::echoTarget(const QString &address)
{
    bool ok = false;
    const quint32 target = QHostAddress(address.trimmed()).toIPv4Address(&ok);
    if (!ok || target == 0xFFFFFFFFu)
        return 0;
    return target;
}

QString HostPinger::roundTripText(qint64 milliseconds)
{
    return QString::number(qMax<qint64>(milliseconds, 1));
}
