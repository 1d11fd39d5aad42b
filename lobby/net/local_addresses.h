#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

// The local address table: six slots, each a dotted IPv4 address of this computer or empty.
inline constexpr int kLocalAddressSlots = 6;

// The addresses of the interfaces that are up, running and not loopback, in the system's order.
// When there are more than the table holds, the first six are kept and `failure` receives a text.
QStringList detectLocalAddresses(QString *failure = nullptr);
// The table filled from `addresses` in order; addresses that are not IPv4 are skipped.
QStringList LocalAddressTable(const QList<QHostAddress> &addresses, QString *failure = nullptr);

// The start-up address check: true unless some slot holds a public address.
bool isBehindRouter(const QStringList &table);
// Empty is not public, nor are the private and reserved prefixes; "172." is public outside 16..31.
bool isPublicAddress(const QString &address);
