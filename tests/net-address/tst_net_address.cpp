// The local address table, the behind-a-router check over it, and host name resolution.

#include "net/local_addresses.h"
#include "net/system_host_name_resolver.h"

#include <QHostAddress>
#include <QTest>
#include <optional>

// Checks how IPv4 addresses are sorted into public and not public, how a fixed-size table of them
// is filled and judged, and how a host name becomes an address. Qt Test runs each slot once per
// row of the _data slot that bears its name, so rows hold input and expected result while the slot
// body makes the comparison. The table detected on the real machine is judged by its shape alone,
// and the resolver needs a running event loop to deliver its answer.
class TestNetAddress : public QObject {
    Q_OBJECT

private slots:
    void publicAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("isPublic");

        // A null string is how an unused table slot looks. It must count as not public, or a
        // half-filled table would seem to hold a public address.
        QTest::newRow("empty slot") << QString() << false;
        QTest::newRow("192.168") << QStringLiteral("192.168.1.5") << false;
        QTest::newRow("10.") << QStringLiteral("10.0.0.2") << false;
        QTest::newRow("127.0.0.") << QStringLiteral("127.0.0.1") << false;
        QTest::newRow("169.254") << QStringLiteral("169.254.3.4") << false;
        QTest::newRow("0.") << QStringLiteral("0.0.0.0") << false;
        QTest::newRow("5.") << QStringLiteral("5.1.2.3") << false;
        // The private part of 172 runs from 16 to 31 inclusive, so both ends are pinned here and
        // their neighbours 15 and 32 are expected to be public.
        QTest::newRow("172.16 first private") << QStringLiteral("172.16.0.1") << false;
        QTest::newRow("172.20 private") << QStringLiteral("172.20.1.1") << false;
        QTest::newRow("172.31 last private") << QStringLiteral("172.31.255.1") << false;
        QTest::newRow("172.15 public") << QStringLiteral("172.15.0.1") << true;
        QTest::newRow("172.32 public") << QStringLiteral("172.32.0.1") << true;
        QTest::newRow("172.40 public") << QStringLiteral("172.40.1.1") << true;
        QTest::newRow("172.1x reads up to the dot") << QStringLiteral("172.1.2.3") << true;
        QTest::newRow("172.2x reads up to the dot") << QStringLiteral("172.2.2.3") << true;
        // Two digits of the second number count: 199 is read as 19, which lies in 16 to 31, while
        // 100 in the next row is read as 10 and falls outside.
        QTest::newRow("172.199 reads as 19") << QStringLiteral("172.199.0.1") << false;
        QTest::newRow("172.100 reads as 10") << QStringLiteral("172.100.0.1") << true;
        QTest::newRow("172. and nothing") << QStringLiteral("172.") << true;
        QTest::newRow("documentation range") << QStringLiteral("198.51.100.4") << true;
        QTest::newRow("127 outside 127.0.0.") << QStringLiteral("127.1.0.1") << true;
        QTest::newRow("192.16 is not 192.168") << QStringLiteral("192.16.0.1") << true;
    }

    void publicAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, isPublic);
        QCOMPARE(isPublicAddress(address), isPublic);
    }

    void behindRouter_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<bool>("behindRouter");

        const QString none;
        QTest::newRow("home network only")
            << QStringList{QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.2"), none, none, none, none} << true;
        // The size constructor fills the list with null strings. With no public address in any
        // slot, the answer is the same as for a purely private table.
        QTest::newRow("all slots empty") << QStringList(kLocalAddressSlots) << true;
        QTest::newRow("one public beside private")
            << QStringList{QStringLiteral("192.168.1.5"), QStringLiteral("198.51.100.4"), none, none, none, none} << false;
        // The one public address sits in the last slot, so a scan that stops at the first blank
        // slot would get this row wrong.
        QTest::newRow("public in the last slot")
            << QStringList{none, none, none, none, none, QStringLiteral("172.40.1.1")} << false;
        QTest::newRow("private 172 range") << QStringList{QStringLiteral("172.20.1.1"), none, none, none, none, none} << true;
    }

    void behindRouter()
    {
        QFETCH(QStringList, table);
        QFETCH(bool, behindRouter);
        QCOMPARE(isBehindRouter(table), behindRouter);
    }

    void tableFillsSlotsInOrder_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<bool>("failure");

        const QString none;
        QTest::newRow("two addresses")
            << QStringList{QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.2")}
            << QStringList{QStringLiteral("192.168.1.5"), QStringLiteral("10.0.0.2"), none, none, none, none} << false;
        QTest::newRow("IPv6 skipped")
            << QStringList{QStringLiteral("fe80::1"), QStringLiteral("10.0.0.2")}
            << QStringList{QStringLiteral("10.0.0.2"), none, none, none, none, none} << false;
        QStringList seven;
        for (int i = 1; i <= 7; ++i)
            seven << QStringLiteral("10.0.0.%1").arg(i);
        QTest::newRow("seven addresses: first six kept") << seven << seven.mid(0, 6) << true;
        QTest::newRow("none") << QStringList() << QStringList(kLocalAddressSlots) << false;
    }

    void tableFillsSlotsInOrder()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, table);
        QFETCH(bool, failure);

        QList<QHostAddress> hostAddresses;
        for (const QString &address : std::as_const(addresses))
            hostAddresses << QHostAddress(address);
        QString failureText;
        QCOMPARE(LocalAddressTable(hostAddresses, &failureText), table);
        // Only the presence of a failure text is compared, so its wording can change without
        // touching the rows.
        QCOMPARE(!failureText.isEmpty(), failure);
    }

    void detectedTableHoldsDottedAddressesFirst()
    {
        const QStringList table = detectLocalAddresses();
        QCOMPARE(table.size(), kLocalAddressSlots);
        // If the blanks all come last, the filled entries occupy indexes 0 to filled - 1. A gap
        // shows up at once: with entries at 0 and 2 only, filled is 2 and the blank at index 1
        // fails the IPv4 check below.
        const qsizetype filled = table.size() - table.count(QString());
        for (qsizetype i = 0; i < table.size(); ++i) {
            if (i >= filled) {
                QVERIFY(table.at(i).isEmpty());
                continue;
            }
            const QHostAddress address(table.at(i));
            QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
            // Parsing and printing again must give the same text, which holds only for the plain
            // four-number spelling.
            QCOMPARE(address.toString(), table.at(i));
            QVERIFY(!address.isLoopback());
        }
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");

        QTest::newRow("localhost") << QStringLiteral("localhost") << QStringLiteral("127.0.0.1");
        QTest::newRow("dotted address") << QStringLiteral("192.0.2.7") << QStringLiteral("192.0.2.7");
        QTest::newRow("empty") << QString() << QString();
        // The top-level domain "invalid" is reserved and never resolves, so this row does not
        // depend on the network the test runs in.
        QTest::newRow("unknown name") << QStringLiteral("no-such-host.invalid") << QString();
        QTest::newRow("IPv6 only") << QStringLiteral("::1") << QString();
    }

    void resolve()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        SystemHostNameResolver resolver;
        // The optional tells "no answer yet" from an empty answer, which several rows expect as
        // the result.
        std::optional<QString> answer;
        resolver.resolve(name, [&](const QString &resolved) { answer = resolved; });
        QVERIFY(!answer); // never before resolve() returns
        // qWaitFor runs the event loop while it waits, so the callback can arrive; a failed lookup
        // may take seconds, hence the long limit.
        QVERIFY(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
        QCOMPARE(*answer, address);
    }
};

QTEST_GUILESS_MAIN(TestNetAddress)
#include "tst_net_address.moc"
