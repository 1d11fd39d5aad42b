// The lobby on the network's throttled port with its real pacing; hostile peers on the fast port
// send what they like. A peer registered as the collector bot counts the lobby's error reports.
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "protocol/games_list.h"
#include "test_irc_network.h"

#include <QTest>

namespace {

QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern);
}

constexpr int kPeers = 20;
constexpr int kAnnouncementsEach = 50;

} // namespace

class TestHostilePeers : public QObject {
    Q_OBJECT

    TestIrcNetwork m_network;

    // A peer on the fast port, where the server takes its lines as fast as they come.
    std::unique_ptr<IrcTestClient> peer(const QString &nick, bool join = true)
    {
        return IrcTestClient::lobbyPlayer(m_network.fastPort(), nick, join);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    }

    // 1,000 announcements from 20 peers, a third of them broken (more fields than any lobby sends):
    // the player stays connected, the valid games are listed, every kind of failure is reported once,
    // and chat still flows both ways.
    void floodOfAnnouncements()
    {
        auto bot = peer(QStringLiteral("GTA2LBBOT"), false);
        QVERIFY(bot);
        LobbyHarness harness;
        Lobby &lobby = harness.create(m_network.port(), QStringLiteral("Target"));
        lobby.session().setPacing({});
        lobby.session().signIn();
        QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 15000));

        std::vector<std::unique_ptr<IrcTestClient>> peers;
        for (int i = 0; i < kPeers; ++i) {
            peers.push_back(peer(QStringLiteral("Flooder") + QString::number(i)));
            QVERIFY(peers.back());
        }
        for (int n = 0; n < kAnnouncementsEach; ++n) {
            for (int i = 0; i < kPeers; ++i) {
                const QString fields = n % 3 == 0 ? QStringLiteral("/a/b/c/d/e/f/g/h/i/j/k/l/") : QStringLiteral("/1.491/-/round ") + QString::number(n) + QLatin1Char('/');
                peers.at(size_t(i))->send(QStringLiteral("NOTICE #gta2lb :LB1NL0N wil.mmpDowntown") + fields);
            }
        }
        peers.front()->send(QStringLiteral("PRIVMSG #gta2lb :after the flood"));
        QVERIFY(harness.waitForChat(QStringLiteral("<Flooder0> after the flood"), 30000));
        QCOMPARE(lobby.session().socketState(), IrcSession::SocketState::Connected);
        QTRY_COMPARE(lobby.games().count(), kPeers);

        lobby.session().send(QStringLiteral("PRIVMSG #gta2lb :still here"));
        QVERIFY(!peers.back()->waitForLine(re(QStringLiteral("^:Target!\\S+ PRIVMSG #gta2lb :still here$")), 10000).isEmpty());
        const QStringList reports = bot->linesMatching(re(QStringLiteral("^:Target!\\S+ PRIVMSG GTA2LBBOT ")));
        QVERIFY2(reports.size() <= 2, qPrintable(reports.join(QLatin1Char('\n'))));
        QVERIFY(!harness.chatTexts().filter(QStringLiteral("RecvQ")).size());
    }

    void cleanupTestCase()
    {
        m_network.stop();
    }
};

QTEST_GUILESS_MAIN(TestHostilePeers)
#include "tst_hostile_peers.moc"
