/*
 * Blocking look-up: a name answerable without a query returns at once, others wait in
 * QHostInfo::fromName.
 */
#include "resolve_host_name.h"

#include "host_name_resolver.h"

#include <QHostInfo>

QString ResolveHostName(const QString &hostName)
{
    QString address;
    if (HostNameResolver::answerWithoutLookup(hostName, &address))
        return address;
    return HostNameResolver::firstIPv4Address(QHostInfo::fromName(hostName.trimmed()));
}
