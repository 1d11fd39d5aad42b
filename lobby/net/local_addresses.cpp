/*
 * Collects this computer's addresses and judges whether one of them is public.
 * detectLocalAddresses() gathers them from the usable interfaces, and LocalAddressTable() reduces
 * them to a list of fixed length. isBehindRouter() then tests such a list slot by slot with
 * isPublicAddress().
 */
#include "local_addresses.h"

#include <QNetworkInterface>

QStringList detectLocalAddresses(QString *failure)
{
    QList<QHostAddress> addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QList<QNetworkAddressEntry> entries = interface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            addresses << entry.ip();
    }
    return LocalAddressTable(addresses, failure);
}

QStringList LocalAddressTable(const QList<QHostAddress> &addresses, QString *failure)
{
    // Starts as six empty strings, so the table has its full length however few addresses are
    // found.
    QStringList table(kLocalAddressSlots);
    int slot = 0;
    for (const QHostAddress &address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        // Tested after the IPv4 filter, so only a seventh IPv4 address counts as too many, and
        // `slot` never runs past the table. `failure` is written in this case alone.
        if (slot == kLocalAddressSlots) {
            if (failure)
                *failure = QStringLiteral("This computer has more than %1 IPv4 addresses; only the first %1 were checked.").arg(kLocalAddressSlots);
            break;
        }
        table[slot++] = address.toString();
    }
    return table;
}

bool isPublicAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    if (address.startsWith(QLatin1String("172."))) {
        // The second number, read from the next two characters up to the first non-digit ("172.1." is 1).
        int second = 0;
        for (const QChar c : QStringView(address).mid(4, 2)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                break;
            second = second * 10 + (c.unicode() - '0');
        }
        return second < 16 || second > 31;
    }
    static const QLatin1String privatePrefixes[] = {
        QLatin1String("5."),      QLatin1String("0."),      QLatin1String("127.0.0."), QLatin1String("10."),
        QLatin1String("192.168"), QLatin1String("169.254"),
    };
    for (const QLatin1String &prefix : privatePrefixes) {
        if (address.startsWith(prefix))
            return false;
    }
    return true;
}

bool isBehindRouter(const QStringList &table)
{
    // Empty slots are not public and change nothing, so a table with no address at all gives true.
    for (const QString &address : table) {
        if (isPublicAddress(address))
            return false;
    }
    return true;
}
