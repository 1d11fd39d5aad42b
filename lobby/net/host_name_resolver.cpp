/*
 * Settles host names that need no DNS, picks the IPv4 address out of a finished look-up and
 * creates the system's resolver as the default.
 */
#include "host_name_resolver.h"

#include "system_host_name_resolver.h"

#include <QHostAddress>
#include <QHostInfo>

bool HostNameResolver::answerWithoutLookup(const QString &hostName, QString *address)
{
    const QString name = hostName.trimmed();
    QHostAddress literal;
    // A blank name skips the parse and leaves `literal` unset, which is not IPv4, so the answer
    // below is empty. On false, `address` is left untouched.
    if (!name.isEmpty() && !literal.setAddress(name))
        return false;
    // The system resolver would look an address up backwards, which can wait as long as a name.
    *address = literal.protocol() == QAbstractSocket::IPv4Protocol ? literal.toString() : QString();
    return true;
}

QString HostNameResolver::firstIPv4Address(const QHostInfo &info)
{
    if (info.error() != QHostInfo::NoError)
        return {};
    const QList<QHostAddress> addresses = info.addresses();
    for (const QHostAddress &address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return {};
}

std::unique_ptr<HostNameResolver> HostNameResolver::createDefault()
{
    return std::make_unique<SystemHostNameResolver>();
}
