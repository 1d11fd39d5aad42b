// The hosting probe inside a signed-in lobby: a stand-in DirectPlay service answers its requests (or
// not), and what the lobby then tells the channel is read back from the line server.
#include "dplay_enum_responder.h"

#include "core/lobby.h"
#include "irc/irc_session.h"
#include "net/probe_gta2.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "irc/status_monitor.h"
#include "settings/lobby_settings_store.h"
#include "signed_in_lobby.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

namespace {

const QString kClose = QStringLiteral("NOTICE #gta2lb :C");
// Long cases run on short ticks; the announcement case and the real ports keep the real second.
constexpr int kShortTickMs = 250;

quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

// A stand-in for DirectPlay's enumeration service and the answers it has given.
struct Responder {
    Responder()
        : service([this](const std::string &key, const std::string &value) {
            QMutexLocker lock(&mutex);
            reports << QString::fromStdString(key + '=' + value);
        })
    {
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return reports;
    }
    QMutex mutex;
    QStringList reports;
    DplayEnumResponder service;
};

} // namespace

class ProbeGta2Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void announcesOnceWhileTheSessionAnswers();
    void staysQuietWhenNobodyListens();
    void announcesAgainAfterAnAutomaticReconnect();
    void staysSilentWhileSignedOut();
    void withdrawsAfterFiveSilentTicksAndAnnouncesAgain();
    void acceptsSimultaneousConnections();
    void refusesConnectionsFromOtherComputers();
    void reportsATakenPort();
    void probesOnTheRealPorts();

private:
    // Listens on a free port and points the requests at the stand-in service's port.
    bool listen(quint16 enumerationPort);
    // GTA2's session answers the probe, and the channel hears of the game.
    bool announceWhileGta2Answers(QSignalSpy &answered);
    QString announcement() { return m_lobby->lobby().protocol().announcementLine(QStringLiteral("#gta2lb")); }
    ProbeGta2 &probe() { return m_lobby->lobby().probe(); }

    std::unique_ptr<SignedInLobby> m_lobby;
    std::unique_ptr<Responder> m_responder;
    quint16 m_servicePort = 0;
};

void ProbeGta2Test::init()
{
    m_lobby = std::make_unique<SignedInLobby>();
    QVERIFY(m_lobby->signIn());
    HostedGame game;
    game.mapDescription = QStringLiteral("Downtown");
    game.mmpFile = QStringLiteral("wil.mmp");
    m_lobby->lobby().protocol().setHostedGame(game);
    m_responder = std::make_unique<Responder>();
    m_servicePort = freeUdpPort();
}

void ProbeGta2Test::cleanup()
{
    m_responder.reset();
    m_lobby.reset();
}

bool ProbeGta2Test::listen(quint16 enumerationPort)
{
    probe().setEnumerationPort(enumerationPort);
    return probe().startListening(0);
}

bool ProbeGta2Test::announceWhileGta2Answers(QSignalSpy &answered)
{
    if (!m_responder->service.start(m_servicePort) || !listen(m_servicePort))
        return false;
    probe().setTimerEnabled(true);
    return answered.wait(3000) && m_lobby->takeSent() == QStringList{announcement()};
}

void ProbeGta2Test::announcesOnceWhileTheSessionAnswers()
{
    QVERIFY(m_responder->service.start(m_servicePort));
    QVERIFY(listen(m_servicePort));
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    QSignalSpy created(&probe(), &ProbeGta2::sessionCreated);
    QElapsedTimer clock;
    clock.start();
    probe().setTimerEnabled(true);

    // The first tick's request is answered: one tick and the answer's way back.
    QVERIFY(answered.wait(3000));
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(created.count(), 1);
    QVERIFY(probe().probeSeen());
    Lobby &lobby = m_lobby->lobby();
    QCOMPARE(m_lobby->takeSent(), QStringList{announcement()});
    QCOMPARE(lobby.session().userStatus(), QStringLiteral("hosting"));
    QVERIFY(lobby.protocol().hostedGame().gameAnnounced());
    QVERIFY(lobby.games().rowOf(QStringLiteral("Tester")) >= 0);

    // The next answer only keeps the game alive.
    QVERIFY(QTest::qWaitFor([&] { return m_responder->taken().size() >= 2 && probe().probeSilentTicks() == 0 && probe().probeConnections() == 0; }, 3000));
    QCOMPARE(answered.count(), 1);
    QCOMPARE(m_lobby->takeSent(), QStringList());

    // Signing out ends the probing.
    lobby.session().signOut();
    QVERIFY(!probe().timerEnabled());
}

// The server dropped the link while the user hosted: once signed in again the channel hears of the
// game as soon as GTA2's session answers, without the user doing anything.
void ProbeGta2Test::announcesAgainAfterAnAutomaticReconnect()
{
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    QVERIFY(announceWhileGta2Answers(answered));

    Lobby &lobby = m_lobby->lobby();
    lobby.settings().record().reconnect = 1;
    m_lobby->gta2->running = true;
    LineServer &server = m_lobby->server;
    server.closeClient();
    QTRY_COMPARE(lobby.session().socketState(), IrcSession::SocketState::Closing);
    lobby.status().tick(); // closes
    lobby.status().tick(); // signed out: reconnects at once
    QVERIFY(!probe().timerEnabled());
    QVERIFY(server.waitForClient());
    QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull());
    server.clearReceived();
    server.sendLine(QStringLiteral(":s 001 Tester :Welcome Tester!u@h"));
    server.sendLine(QStringLiteral(":s 376 Tester :End"));
    server.sendLine(QStringLiteral(":s 353 Tester = #gta2lb :Tester"));

    QVERIFY(!server.waitForLine(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(announcement()) + QLatin1Char('$')), 5000).isNull());
    QCOMPARE(answered.count(), 2);
    QVERIFY(lobby.games().rowOf(QStringLiteral("Tester")) >= 0);
}

// The user signs out while hosting and picks another map meanwhile: nothing is announced and the games
// list stays empty; after the next sign-in the game comes back with its new map once GTA2 answers.
void ProbeGta2Test::staysSilentWhileSignedOut()
{
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    QVERIFY(announceWhileGta2Answers(answered));

    Lobby &lobby = m_lobby->lobby();
    m_lobby->gta2->running = true;
    lobby.session().signOut();
    QVERIFY(!probe().timerEnabled());
    m_lobby->takeShown();
    lobby.protocol().changeHostedMap(QStringLiteral("Uptown"), QStringLiteral("up.mmp"));
    lobby.protocol().advertiseHostedGame();
    QCOMPARE(lobby.games().count(), 0);
    QVERIFY(m_lobby->takeShown().filter(QStringLiteral("Unable to send")).isEmpty());

    QVERIFY(m_lobby->signIn());
    QVERIFY(!m_lobby->server.waitForLine(QRegularExpression(QStringLiteral("^NOTICE #gta2lb :LB.* up\\.mmpUptown/")), 5000).isNull());
    QCOMPARE(lobby.games().rowOf(QStringLiteral("Tester")), 0);
    QCOMPARE(lobby.games().at(0).mmpFile, QStringLiteral("up.mmp"));
}

void ProbeGta2Test::staysQuietWhenNobodyListens()
{
    QVERIFY(listen(m_servicePort));
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    QSignalSpy silent(&probe(), &ProbeGta2::gameSilent);
    probe().setTickInterval(kShortTickMs);
    probe().setTimerEnabled(true);

    // Five ticks bring the silent count round to 0 again, twice.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(QTest::qWaitFor([&] { return probe().probeSilentTicks() == 4; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return probe().probeSilentTicks() == 0; }, 5000));
    }
    QVERIFY(probe().timerEnabled());
    QCOMPARE(answered.count(), 0);
    QCOMPARE(silent.count(), 0);
    QCOMPARE(m_lobby->takeSent(), QStringList());
    QCOMPARE(m_lobby->takeShown(), QStringList());
}

void ProbeGta2Test::withdrawsAfterFiveSilentTicksAndAnnouncesAgain()
{
    QVERIFY(m_responder->service.start(m_servicePort));
    QVERIFY(listen(m_servicePort));
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    QSignalSpy silent(&probe(), &ProbeGta2::gameSilent);
    probe().setTickInterval(kShortTickMs);
    probe().setTimerEnabled(true);
    QVERIFY(answered.wait(5000));
    QCOMPARE(m_lobby->takeSent(), QStringList{announcement()});

    // Answers keep the game announced well past five ticks.
    QVERIFY(QTest::qWaitFor([&] { return m_responder->taken().size() >= 8; }, 10000));
    QCOMPARE(silent.count(), 0);
    QCOMPARE(answered.count(), 1);

    // GTA2 stops hosting: from the next request on nobody answers.
    m_responder->service.setAnswering(false);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(silent.wait(5000));
    QVERIFY2(clock.elapsed() >= 4 * kShortTickMs, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_lobby->takeSent(), QStringList{kClose});
    Lobby &lobby = m_lobby->lobby();
    QVERIFY(!probe().probeSeen());
    QCOMPARE(lobby.session().userStatus(), QString());
    QCOMPARE(lobby.games().rowOf(QStringLiteral("Tester")), -1);
    QVERIFY(probe().timerEnabled());

    // The same session answers again: announced again.
    m_responder->service.setAnswering(true);
    QVERIFY(answered.wait(5000));
    QCOMPARE(answered.count(), 2);
    QCOMPARE(silent.count(), 1);
    QCOMPARE(m_lobby->takeSent(), QStringList{announcement()});
    QCOMPARE(lobby.session().userStatus(), QStringLiteral("hosting"));
}

void ProbeGta2Test::acceptsSimultaneousConnections()
{
    QVERIFY(listen(m_servicePort));
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    const quint16 port = probe().listeningPort();
    QTcpSocket first;
    QTcpSocket second;
    first.connectToHost(QHostAddress::LocalHost, port);
    second.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(first.waitForConnected(3000));
    QVERIFY(second.waitForConnected(3000));
    QTRY_COMPARE(probe().probeConnections(), qint16(2));

    // Either connection's data is an answer; the game is announced once.
    first.write("a");
    second.write("b");
    QVERIFY(answered.wait(3000));
    QTRY_COMPARE(probe().probeSeen(), true);
    first.disconnectFromHost();
    QTRY_COMPARE(probe().probeConnections(), qint16(1));
    second.abort();
    QTRY_COMPARE(probe().probeConnections(), qint16(0));
    QCOMPARE(answered.count(), 1);
}

// A connection to this computer's network address comes from that address, not from loopback: it
// stands for another computer reaching port 2300.
void ProbeGta2Test::refusesConnectionsFromOtherComputers()
{
    QHostAddress outside;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            outside = address;
    }
    if (outside.isNull())
        QSKIP("this machine has no IPv4 address besides loopback");
    QVERIFY(listen(m_servicePort));
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    QTcpSocket stranger;
    stranger.connectToHost(outside, probe().listeningPort());
    stranger.write("hello"); // goes out once connected
    // The probe drops the connection at once, unread.
    QTRY_COMPARE_WITH_TIMEOUT(stranger.state(), QAbstractSocket::UnconnectedState, 3000);
    QCOMPARE(probe().probeConnections(), qint16(0));
    QCOMPARE(answered.count(), 0);
    QVERIFY(!probe().probeSeen());
}

void ProbeGta2Test::reportsATakenPort()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::AnyIPv4, 0));
    m_lobby->takeShown();
    QVERIFY(!probe().startListening(taken.serverPort()));
    const QStringList shown = m_lobby->takeShown();
    QCOMPARE(shown.size(), 1);
    const QString lead = QStringLiteral("Red|error while trying to listen on port %1: ").arg(taken.serverPort());
    QVERIFY2(shown.first().startsWith(lead) && shown.first().size() > lead.size(), qPrintable(shown.first()));

    // A later launch listens again once the port is free.
    const quint16 port = taken.serverPort();
    taken.close();
    QVERIFY(probe().startListening(port));
    QCOMPARE(m_lobby->takeShown(), QStringList());
}

void ProbeGta2Test::probesOnTheRealPorts()
{
    if (!m_responder->service.start(DplayEnumResponder::kDefaultPort))
        QSKIP("port 47624 is in use on this machine (a DirectPlay service or another test)");
    QTcpServer check;
    if (!check.listen(QHostAddress::AnyIPv4, ProbeGta2::kListenPort))
        QSKIP("port 2300 is in use on this machine");
    check.close();
    QVERIFY(probe().startListening());
    QSignalSpy answered(&probe(), &ProbeGta2::gameAnswered);
    probe().setTimerEnabled(true);
    QVERIFY(answered.wait(3000));
    // The service took the request byte for byte and answered on port 2300.
    QTRY_COMPARE(m_responder->taken().value(0), QStringLiteral("enum_answered=2300"));
}

QTEST_GUILESS_MAIN(ProbeGta2Test)
#include "tst_probe_gta2.moc"
