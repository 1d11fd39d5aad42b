// A popular host on the real IRC network: the hosting lobby sits on the throttled port with its real
// pacing while five guests ask to join in the same second and three newcomers enter the channel
// together. Every guest gets its comment and its grant, every newcomer the announcement, and the host
// stays connected, under the server's flood limit.
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "protocol/lobby_protocol.h"
#include "test_irc_network.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGuests = 5;
constexpr int kNewcomers = 3;
// Thirteen answers at one a second behind the allowance's burst, with room for a busy machine.
constexpr int kAnswerWaitMs = 40000;

QRegularExpression from(const QString &nick, const QString &rest)
{
    return QRegularExpression(u"^:"_s + nick + u"!\\S+ "_s + rest);
}

} // namespace

class PopularHostTest : public QObject {
    Q_OBJECT

    TestIrcNetwork m_network;

private slots:
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }
    void cleanupTestCase() { m_network.stop(); }

    void everyGuestAndNewcomerIsAnswered()
    {
        LobbyHarness harness;
        Lobby &host = harness.create(m_network.port(), u"Popular"_s);
        host.session().setPacing({});
        host.session().signIn();
        QVERIFY(harness.waitForChat(u"Login complete"_s, 15000));
        HostedGame game;
        game.mmpFile = u"wil.mmp"_s;
        game.mapDescription = u"Downtown"_s;
        game.comment = u"be nice"_s;
        host.protocol().setHostedGame(game);
        host.protocol().advertiseHostedGame();

        std::vector<std::unique_ptr<IrcTestClient>> guests;
        for (int i = 0; i < kGuests; ++i) {
            guests.push_back(IrcTestClient::lobbyPlayer(m_network.fastPort(), u"Guest"_s + QString::number(i)));
            QVERIFY(guests.back());
        }
        std::vector<std::unique_ptr<IrcTestClient>> newcomers;
        for (int i = 0; i < kNewcomers; ++i) {
            newcomers.push_back(IrcTestClient::lobbyPlayer(m_network.fastPort(), u"Newcomer"_s + QString::number(i), false));
            QVERIFY(newcomers.back());
        }
        for (const auto &guest : guests)
            guest->send(u"NOTICE Popular :1.491J"_s);
        for (const auto &newcomer : newcomers)
            newcomer->send(u"JOIN #gta2lb plinkus"_s);

        for (int i = 0; i < kGuests; ++i) {
            const QString nick = u"Guest"_s + QString::number(i);
            IrcTestClient &guest = *guests.at(size_t(i));
            QVERIFY2(!guest.waitForLine(from(u"Popular"_s, u"PRIVMSG "_s + nick + u" :Game comments: be nice$"_s), kAnswerWaitMs).isEmpty(),
                     qPrintable(nick));
            QVERIFY2(!guest.waitForLine(from(u"Popular"_s, u"NOTICE "_s + nick + u" :AG$"_s), kAnswerWaitMs).isEmpty(), qPrintable(nick));
        }
        for (int i = 0; i < kNewcomers; ++i) {
            const QString nick = u"Newcomer"_s + QString::number(i);
            QVERIFY2(!newcomers.at(size_t(i))->waitForLine(from(u"Popular"_s, u"NOTICE "_s + nick + u" :LB"_s), kAnswerWaitMs).isEmpty(),
                     qPrintable(nick));
        }

        // Still connected and still heard: the server never held the host back for flooding.
        QCOMPARE(host.session().socketState(), IrcSession::SocketState::Connected);
        host.session().send(u"PRIVMSG #gta2lb :all answered"_s);
        QVERIFY(!guests.front()->waitForLine(from(u"Popular"_s, u"PRIVMSG #gta2lb :all answered$"_s), 10000).isEmpty());
        const QStringList chat = harness.chatTexts();
        QVERIFY2(chat.filter(u"Too many players"_s).isEmpty() && chat.filter(u"Flood"_s, Qt::CaseInsensitive).isEmpty()
                     && chat.filter(u"RecvQ"_s).isEmpty(),
                 qPrintable(chat.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(PopularHostTest)
#include "tst_popular_host.moc"
