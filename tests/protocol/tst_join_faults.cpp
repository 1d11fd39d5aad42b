// Faults in the middle of a join on the real IRC network: a host that never answers, the server going
// down before the grant or between the grant and the host's address, a host quitting before its
// address comes. Each ends the join with one line, nothing stays waiting, and the next join works.
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc/status_monitor.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"
#include "test_irc_network.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

enum class Fault { SilentHost, ServerDownBeforeGrant, ServerDownBeforeAddress, HostQuitsBeforeAddress };

QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern);
}

} // namespace

class JoinFaultsTest : public QObject {
    Q_OBJECT

    TestIrcNetwork m_network;
    int m_run = 0;

    static bool logIn(LobbyHarness &harness, qsizetype from)
    {
        harness.lobby().session().signIn();
        return harness.waitForChat(u"Login complete"_s, 20000, from);
    }

private slots:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void cleanupTestCase() { m_network.stop(); }

    void faultEndsTheJoin_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("line");

        QTest::newRow("the host never answers") << Fault::SilentHost << u"%1 did not answer your request to join.  Click the game to try again."_s;
        QTest::newRow("server down before the grant")
            << Fault::ServerDownBeforeGrant << u"You were signed out before you could join %1's game."_s;
        QTest::newRow("server down between the grant and the address")
            << Fault::ServerDownBeforeAddress << u"You were signed out before you could join %1's game."_s;
        QTest::newRow("host quits before its address") << Fault::HostQuitsBeforeAddress << u"%1 left before you could join."_s;
    }

    void faultEndsTheJoin()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, line);
        const QString run = QString::number(++m_run);
        const QString hostNick = u"Host"_s + run;
        auto host = IrcTestClient::lobbyPlayer(m_network.fastPort(), hostNick);
        QVERIFY(host);

        LobbyHarness harness;
        Lobby &guest = harness.create(m_network.fastPort(), u"Guest"_s + run);
        LobbyProtocol &protocol = guest.protocol();
        QStringList launched;
        protocol.setJoinLauncher([&launched](const QString &address) { launched << address; });
        protocol.setJoinAnswerTimeout(fault == Fault::SilentHost ? 1500 : LobbyProtocol::kJoinAnswerMs);
        guest.settings().record().reconnect = 0;
        // The status monitor notices a connection the server closed.
        guest.status().start();
        QVERIFY(logIn(harness, 0));

        protocol.sendJoinRequest(hostNick);
        QVERIFY(!host->waitForLine(re(u" NOTICE "_s + hostNick + u" :1\\.491J"_s)).isEmpty());
        switch (fault) {
        case Fault::SilentHost:
            break;
        case Fault::ServerDownBeforeGrant:
            QVERIFY(m_network.stopIrcd());
            break;
        case Fault::ServerDownBeforeAddress:
            // The guest's allowance is spent, so its WHO for the host's address waits in its queue.
            guest.session().setPacing({1, 60000, 0});
            guest.session().send(u"PRIVMSG #gta2lb :waiting"_s);
            host->send(u"NOTICE "_s + harness.lobby().session().currentNick() + u" :AG"_s);
            QVERIFY(harness.waitForChat(u"Trying to join "_s + hostNick, 10000));
            QVERIFY(m_network.stopIrcd());
            break;
        case Fault::HostQuitsBeforeAddress:
            host->send(u"NOTICE "_s + harness.lobby().session().currentNick() + u" :AG"_s);
            host->quit();
            break;
        }
        QVERIFY2(harness.waitForChat(line.arg(hostNick), 20000), qPrintable(harness.chatTexts().join(u'\n')));
        QVERIFY(protocol.joiningHost().isEmpty());
        QVERIFY(launched.isEmpty());
        QCOMPARE(harness.chatTexts().filter(hostNick).filter(u"before you could join"_s).size()
                     + harness.chatTexts().filter(u"did not answer"_s).size(),
                 1);

        // The next join works, on a server that is back if it went away.
        if (fault == Fault::ServerDownBeforeGrant || fault == Fault::ServerDownBeforeAddress) {
            QVERIFY(m_network.restartIrcd());
            guest.session().setPacing({100000, 1000, 4});
            QTRY_VERIFY_WITH_TIMEOUT(guest.session().socketState() == IrcSession::SocketState::Closed, 10000);
            QVERIFY(logIn(harness, harness.chat.size()));
        }
        const QString nextNick = u"Next"_s + run;
        auto next = IrcTestClient::lobbyPlayer(m_network.fastPort(), nextNick);
        QVERIFY(next);
        protocol.sendJoinRequest(nextNick);
        QVERIFY(!next->waitForLine(re(u" NOTICE "_s + nextNick + u" :1\\.491J"_s)).isEmpty());
        next->send(u"NOTICE "_s + guest.session().currentNick() + u" :AG"_s);
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, 10000);
        QVERIFY(!launched.constFirst().isEmpty());
    }
};

QTEST_GUILESS_MAIN(JoinFaultsTest)
#include "tst_join_faults.moc"
