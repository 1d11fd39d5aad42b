// The host ping on this machine's network: loopback answers within milliseconds, an address that
// stays silent gives "-" after a second while the event loop runs on, addresses that cannot be
// pinged give "-" without an echo, and echoes in flight together each get their own answer. The
// datagram and the raw socket are both tried where the system lets this process open them.
#include "platform/linux/icmp_host_pinger.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using Kind = IcmpHostPinger::SocketKind;
Q_DECLARE_METATYPE(IcmpHostPinger::SocketKind)

namespace {

// A documentation network (TEST-NET-3): routed nowhere, so nobody answers an echo to it.
const QString kSilent = QStringLiteral("203.0.113.1");

bool systemAllows(Kind kind)
{
    const int fd = ::socket(AF_INET, kind == Kind::Raw ? SOCK_RAW : SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Why the socket `kind` needs cannot be opened here; null when it can.
const char *unavailable(Kind kind)
{
    const bool datagram = systemAllows(Kind::Datagram);
    const bool raw = systemAllows(Kind::Raw);
    if (kind == Kind::Datagram && !datagram)
        return "ICMP datagram sockets are refused here: this process's group is outside net.ipv4.ping_group_range";
    if (kind == Kind::Raw && !raw)
        return "raw ICMP sockets are refused here: the test needs root or CAP_NET_RAW";
    if (!datagram && !raw)
        return "no ICMP socket can be opened here";
    return nullptr;
}

// One ping's answers, as they arrive.
struct Answers {
    QStringList texts;
    HostPinger::Answer collector() { return [this](const QString &ping) { texts << ping; }; }
};

// A measured round trip: a whole number of milliseconds, at least 1, within the time-out.
bool isRoundTrip(const QString &text)
{
    bool ok = false;
    const int ms = text.toInt(&ok);
    return ok && ms >= 1 && ms <= HostPinger::kTimeoutMs;
}

} // namespace

class IcmpHostPingerTest : public QObject {
    Q_OBJECT

private slots:
    void loopbackAnswers_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("datagram") << Kind::Datagram;
        QTest::newRow("raw") << Kind::Raw;
        QTest::newRow("automatic") << Kind::Automatic;
    }

    void loopbackAnswers()
    {
        QFETCH(Kind, kind);
        if (const char *why = unavailable(kind))
            QSKIP(why);
        IcmpHostPinger pinger(kind);
        Answers answers;
        pinger.ping(QStringLiteral("127.0.0.1"), answers.collector());
        QVERIFY(answers.texts.isEmpty()); // never before ping() returns
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 1, 2000);
        QVERIFY2(isRoundTrip(answers.texts.first()), qPrintable(answers.texts.first()));
        const Kind expected = kind != Kind::Automatic ? kind : systemAllows(Kind::Datagram) ? Kind::Datagram : Kind::Raw;
        QCOMPARE(pinger.socketKind(), expected);
    }

    void noSocketGivesDash()
    {
        if (systemAllows(Kind::Datagram))
            QSKIP("ICMP datagram sockets are allowed here, so a datagram-only pinger always has a socket");
        IcmpHostPinger pinger(Kind::Datagram);
        Answers answers;
        pinger.ping(QStringLiteral("127.0.0.1"), answers.collector());
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts, QStringList{QStringLiteral("-")}, 200);
        QCOMPARE(pinger.socketKind(), Kind::Automatic);
    }

    void silentHostTimesOut_data() { loopbackAnswers_data(); }

    void silentHostTimesOut()
    {
        QFETCH(Kind, kind);
        if (const char *why = unavailable(kind))
            QSKIP(why);
        IcmpHostPinger pinger(kind);
        Answers answers;
        int ticks = 0;
        QTimer heartbeat;
        connect(&heartbeat, &QTimer::timeout, this, [&] { ++ticks; });
        heartbeat.start(50);
        QElapsedTimer clock;
        clock.start();
        pinger.ping(kSilent, answers.collector());
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 1, 3000);
        const qint64 waited = clock.elapsed();
        QCOMPARE(answers.texts.first(), QStringLiteral("-"));
        if (waited < 900)
            QSKIP("this machine refuses to send to the documentation network at once, so no echo waited for a reply");
        // About a second; the margin is for a busy machine.
        QVERIFY2(waited < 2000, qPrintable(QString::number(waited)));
        // The event loop ran on while the echo was out.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void nothingToPing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("not an address") << QStringLiteral("sam.example");
        QTest::newRow("any address") << QStringLiteral("0.0.0.0");
        QTest::newRow("all ones") << QStringLiteral("255.255.255.255");
        QTest::newRow("five parts") << QStringLiteral("1.2.3.4.5");
        QTest::newRow("part above 255") << QStringLiteral("10.0.0.300");
        QTest::newRow("IPv6") << QStringLiteral("::1");
    }

    void nothingToPing()
    {
        QFETCH(QString, address);
        IcmpHostPinger pinger;
        Answers answers;
        pinger.ping(address, answers.collector());
        QVERIFY(answers.texts.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(answers.texts, QStringList{QStringLiteral("-")}, 200);
        // No socket was needed: no echo went out.
        QCOMPARE(pinger.socketKind(), Kind::Automatic);
    }

    void severalAtOnce_data() { loopbackAnswers_data(); }

    // Replies from several loopback addresses, a silent host and a non-address, on two pingers whose
    // raw sockets see each other's replies: every request is answered once, with its own result.
    void severalAtOnce()
    {
        QFETCH(Kind, kind);
        if (const char *why = unavailable(kind))
            QSKIP(why);
        IcmpHostPinger first(kind);
        IcmpHostPinger second(kind);
        Answers local1, local2, local3, silent, bad, other;
        first.ping(QStringLiteral("127.0.0.1"), local1.collector());
        first.ping(kSilent, silent.collector());
        first.ping(QStringLiteral("127.0.0.2"), local2.collector());
        first.ping(QStringLiteral("bad"), bad.collector());
        first.ping(QStringLiteral("127.0.0.3"), local3.collector());
        second.ping(QStringLiteral("127.0.0.1"), other.collector());
        QTRY_COMPARE_WITH_TIMEOUT(silent.texts.size(), 1, 3000);
        QCOMPARE(silent.texts, QStringList{QStringLiteral("-")});
        QCOMPARE(bad.texts, QStringList{QStringLiteral("-")});
        for (const Answers *local : {&local1, &local2, &local3, &other}) {
            QCOMPARE(local->texts.size(), 1);
            QVERIFY2(isRoundTrip(local->texts.first()), qPrintable(local->texts.first()));
        }
    }

    // A pinger that goes away takes its outstanding answers with it; its reply, arriving later, is
    // nobody's.
    void destroyedPingerNeverAnswers()
    {
        if (const char *why = unavailable(Kind::Automatic))
            QSKIP(why);
        Answers dropped, sentinel;
        auto pinger = std::make_unique<IcmpHostPinger>();
        pinger->ping(QStringLiteral("127.0.0.1"), dropped.collector());
        pinger->ping(QStringLiteral("bad"), dropped.collector());
        pinger.reset();
        IcmpHostPinger later;
        later.ping(QStringLiteral("127.0.0.1"), sentinel.collector());
        QTRY_COMPARE_WITH_TIMEOUT(sentinel.texts.size(), 1, 2000);
        QVERIFY(dropped.texts.isEmpty());
    }
};

QTEST_GUILESS_MAIN(IcmpHostPingerTest)
#include "tst_icmp_host_pinger.moc"
