#include "resolve_host_name.h"

#include <QHostAddress>
#include <QHostInfo>

QString ResolveHostName(const QString &hostName)
{
    const QString name = hostName.trimmed();
    if (name.isEmpty())
        return {};
    const QHostInfo info = QHostInfo::fromName(name);
    if (info.error() != QHostInfo::NoError)
        return {};
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return {};
}
