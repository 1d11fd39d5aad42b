/*
 * Turns the list of local addresses into exactly one line: a problem when none is left, ok for a
 * public address, a note when a router stands in between.
 */
#include "network_findings.h"

#include "net/local_addresses.h"

namespace {

const QString kSubject = QStringLiteral("Network");

} // namespace

SetupCheckLines networkFindings(const QStringList &localAddresses, const QString &helpSite)
{
    // A copy to filter: a list of nothing but empty strings has to count as no address.
    QStringList addresses = localAddresses;
    addresses.removeAll(QString());
    if (addresses.isEmpty()) {
        return {SetupCheckLine::problem(kSubject, QStringLiteral("This computer has no network address besides loopback."),
                                        QStringLiteral("Connect to a network before you sign in."))};
    }
    const QString listed = QStringLiteral("Local addresses: %1.").arg(addresses.join(QStringLiteral(", ")));
    if (!isBehindRouter(localAddresses))
        return {SetupCheckLine::ok(kSubject, listed + QStringLiteral(" A public address: no router in the way."))};
    // first() relies on the empty case having returned above. With several addresses the advice
    // names only the first one listed.
    return {SetupCheckLine::note(kSubject, listed + QStringLiteral(" This computer is behind a router (NAT)."),
                                 QStringLiteral("To host, and often to join, forward TCP and UDP 47624 and 2300-2400 on the router to %1; "
                                                "see %2/gta2/network-help.")
                                     .arg(addresses.first(), helpSite))};
}
