// The demo's simulated players look like lobby users to a newcomer: WHO shows
// their lobby realnames, and a newcomer is told the hosted game and the away
// status, greeted, and answered.
#include "irc_test_client.h"
#include "test_irc_network.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

class DemoPlayersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void newcomerMeetsThePlayers();

private:
    TestIrcNetwork m_network;
    QProcess m_players;
};

void DemoPlayersTest::initTestCase()
{
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    m_players.setProcessChannelMode(QProcess::MergedChannels);
    m_players.start(qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/demo-players"),
                    {QStringLiteral("--port"), QString::number(m_network.fastPort())});
    QVERIFY2(m_players.waitForStarted(), qPrintable(m_players.errorString()));
    // Each sign-in takes about a second on this server.
    QTRY_VERIFY_WITH_TIMEOUT(QString::fromUtf8(m_players.peek(4096)).count(QStringLiteral(": joined #gta2lb")) == 3, 20000);
}

void DemoPlayersTest::cleanupTestCase()
{
    m_players.kill();
    m_players.waitForFinished();
}

void DemoPlayersTest::newcomerMeetsThePlayers()
{
    IrcTestClient newcomer;
    QVERIFY(newcomer.connectTo(m_network.port()));
    QVERIFY(newcomer.registerAs(QStringLiteral("Newcomer")));
    newcomer.send(QStringLiteral("JOIN #gta2lb plinkus"));
    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral(" 366 "))).isEmpty());

    newcomer.send(QStringLiteral("WHO #gta2lb"));
    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral(" 315 "))).isEmpty());
    const QStringList who = newcomer.linesMatching(QRegularExpression(QStringLiteral(" 352 .* :0 GTA2LB1491 R?\\d [A-Z]{2}$")));
    QCOMPARE(who.size(), 3);

    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral("^:Bruno!\\S+ NOTICE Newcomer :LB1DERN \\S+\\.mmp[^/]*/1\\.491/-/[^/]+/$"))).isEmpty());
    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral("^:Sanja!\\S+ NOTICE Newcomer :SA$"))).isEmpty());
    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral("^:Tommy!\\S+ PRIVMSG #gta2lb :hi Newcomer")), 10000).isEmpty());

    newcomer.send(QStringLiteral("PRIVMSG #gta2lb :how are you, Tommy?"));
    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral("^:Tommy!\\S+ PRIVMSG #gta2lb :Newcomer: ")), 10000).isEmpty());

    // A join request for the demo game is refused; there is no GTA2 behind it.
    newcomer.send(QStringLiteral("NOTICE Bruno :1.491J"));
    QVERIFY(!newcomer.waitForLine(QRegularExpression(QStringLiteral("^:Bruno!\\S+ NOTICE Newcomer :?N$"))).isEmpty());
}

QTEST_GUILESS_MAIN(DemoPlayersTest)
#include "tst_demo_players.moc"
