// Two lobby cores on the real IRC server: countries, statuses, a game announced, updated, renamed with
// its host, closed and withdrawn when the host leaves, and the whole password and join handshake up to
// the host's address as the server reports it.
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "protocol/game_announcement.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "test_irc_network.h"

#include <QTest>

// Runs two whole lobbies against one IRC server and checks on the guest's side what the host's
// side sends. The server is started once for the class; each test creates its own pair of
// harnesses under nicks of its own and signs them in one after the other. The host is then driven
// through its protocol object or with raw IRC lines. Results come over the network, so a test
// first waits with QTRY_COMPARE or waitForChat and then checks without waiting what should have
// arrived with the same message.
class TwoLobbiesTest : public QObject {
    Q_OBJECT

private:
    TestIrcNetwork m_network;

    // False means that the login line did not show within 15 seconds. Callers wrap this in
    // QVERIFY, so a failed login ends the test at once.
    static bool logIn(LobbyHarness &harness)
    {
        harness.lobby().session().signIn();
        return harness.waitForChat(QStringLiteral("Login complete"), 15000);
    }

    // Starts from the game already stored in the protocol, so a lock, password or comment set
    // earlier survives and only the map and the announced flag change. The game is stored before
    // the line is asked for, so that the line carries the new map.
    static void announce(Lobby &host, const QString &mmp, const QString &description)
    {
        LobbyProtocol &protocol = host.protocol();
        HostedGame game = protocol.hostedGame();
        game.mmpFile = mmp;
        game.mapDescription = description;
        game.setGameAnnounced(true);
        protocol.setHostedGame(game);
        host.session().send(protocol.announcementLine(host.session().channelName()));
    }

    // Looks the entry up anew on each call, because QTRY_COMPARE repeats the call until the value
    // fits. An unlisted nick gives an empty string, which differs from the "-" of a listed player
    // without a status.
    static QString statusOf(Lobby &lobby, const QString &nick)
    {
        const RosterEntry *entry = lobby.roster().entry(nick);
        return entry ? entry->status : QString();
    }

private slots:
    // A failure here makes Qt Test skip the test functions, which could not connect without the
    // server.
    void initTestCase() { QVERIFY2(m_network.start(), qPrintable(m_network.errorString())); }

    void gamesFollowTheirHosts()
    {
        // The guest signs in first, so that it is already in the channel when the host's login
        // sends its country notice.
        LobbyHarness guestHarness;
        Lobby &guest = guestHarness.create(m_network.fastPort(), QStringLiteral("Guest1"));
        guest.player().setCountryCode(QStringLiteral("DE"));
        QVERIFY(logIn(guestHarness));
        LobbyHarness hostHarness;
        Lobby &host = hostHarness.create(m_network.fastPort(), QStringLiteral("Host1"));
        host.player().setCountryCode(QStringLiteral("SI"));
        QVERIFY(logIn(hostHarness));

        // The host's country notice at its login.
        QTRY_COMPARE(guest.roster().entry(QStringLiteral("Host1")) ? guest.roster().entry(QStringLiteral("Host1"))->countryCode : QString(),
                     QStringLiteral("SI"));

        announce(host, QStringLiteral("xyz.mmp"), QStringLiteral("My map"));
        QVERIFY(guestHarness.waitForChat(QStringLiteral("Host1 hosted My map")));
        GamesList &games = guest.games();
        // These checks do not wait: they rely on the row being in the list by the time the chat
        // line is shown.
        QCOMPARE(games.count(), 1);
        QCOMPARE(games.at(0).host, QStringLiteral("Host1"));
        QCOMPARE(games.at(0).version, GameAnnouncement::versionLabelFor(host.gta2().versionCode()));
        QCOMPARE(games.at(0).country, QStringLiteral("Slovenia - SI"));
        QCOMPARE(games.at(0).lobbyVersion, QStringLiteral("1.491"));
        QCOMPARE(statusOf(guest, QStringLiteral("Host1")), QStringLiteral("hosting"));

        // Statuses, then a new map: the same row, silently.
        host.session().send(QStringLiteral("NOTICE #gta2lb :SA"));
        QTRY_COMPARE(statusOf(guest, QStringLiteral("Host1")), QStringLiteral("away"));
        // Marks the end of the chat so far, so that the check below looks only at lines added
        // after the second announcement was sent.
        const qsizetype shown = guestHarness.chat.size();
        announce(host, QStringLiteral("other.mmp"), QStringLiteral("Other map"));
        QTRY_COMPARE(games.at(0).mmpFile, QStringLiteral("other.mmp"));
        QCOMPARE(games.count(), 1);
        // The announcement alone turns "away" back into "hosting"; no status notice was sent in
        // between.
        QCOMPARE(statusOf(guest, QStringLiteral("Host1")), QStringLiteral("hosting"));
        QVERIFY(!guestHarness.chatTexts().mid(shown).contains(QStringLiteral("Host1 hosted Other map")));

        // The host changes nick: the row follows, and takes the next announcement.
        host.session().send(QStringLiteral("NICK Host1b"));
        // Guest and host learn of the new nick over separate connections, so both are awaited
        // before the next announcement goes out.
        QTRY_COMPARE(games.at(0).host, QStringLiteral("Host1b"));
        QTRY_COMPARE(host.session().currentNick(), QStringLiteral("Host1b"));
        announce(host, QStringLiteral("third.mmp"), QStringLiteral("Third"));
        QTRY_COMPARE(games.at(0).mmpFile, QStringLiteral("third.mmp"));
        // Still one row: the announcement under the new nick found the renamed row and did not add
        // a second.
        QCOMPARE(games.count(), 1);

        // Closing removes the row; so does leaving.
        host.protocol().withdrawHostedGame();
        QTRY_COMPARE(games.count(), 0);
        // Closing the game leaves the player listed and only resets the status, while the PART
        // further down removes the roster entry too.
        QTRY_COMPARE(statusOf(guest, QStringLiteral("Host1b")), QStringLiteral("-"));
        announce(host, QStringLiteral("xyz.mmp"), QStringLiteral("Back"));
        QTRY_COMPARE(games.count(), 1);
        host.session().send(QStringLiteral("PART #gta2lb"));
        QTRY_COMPARE(games.count(), 0);
        QVERIFY(!guest.roster().entry(QStringLiteral("Host1b")));
    }

    // Makes three attempts in a fixed order: no password, a wrong one, the right one. Each starts
    // from the state the one before it left in the guest's protocol.
    void passwordAndJoinHandshake()
    {
        LobbyHarness hostHarness;
        Lobby &host = hostHarness.create(m_network.fastPort(), QStringLiteral("Host2"));
        QVERIFY(logIn(hostHarness));
        LobbyHarness guestHarness;
        Lobby &guest = guestHarness.create(m_network.fastPort(), QStringLiteral("Guest2"));
        QVERIFY(logIn(guestHarness));

        HostedGame game;
        game.locked = QStringLiteral("Y");
        game.password = QStringLiteral("pw");
        game.hamachiPassword = QStringLiteral("hp");
        game.comment = QStringLiteral("be nice");
        // Stored before announce(), which keeps these fields and adds the map.
        host.protocol().setHostedGame(game);
        announce(host, QStringLiteral("xyz.mmp"), QStringLiteral("Locked map"));
        QTRY_COMPARE(guest.games().count(), 1);
        QCOMPARE(guest.games().at(0).locked, QStringLiteral("Y"));

        // Without the password the request is refused.
        guest.protocol().sendJoinRequest(QStringLiteral("Host2"));
        QVERIFY(hostHarness.waitForChat(QStringLiteral("Guest2 was denied access")));
        // The refusal reads as one for an old version; the request stays pending until the next attempt.
        QVERIFY(guestHarness.waitForChat(QStringLiteral("You need a newer version of Anywhere Lobby to join Host2's game.")));
        LobbyProtocol &protocol = guest.protocol();
        QStringList launched;
        // Records the address instead of starting a game. It is set before the first password goes
        // out, so no launch can be missed.
        protocol.setJoinLauncher([&launched](const QString &address) { launched << address; });

        protocol.sendPassword(QStringLiteral("Host2"), QStringLiteral("wrong"));
        QVERIFY(guestHarness.waitForChat(QStringLiteral("Host2 - incorrect password")));
        // A wrong password ends the pending join, unlike the refusal of a request without one.
        QVERIFY(!protocol.pendingJoin().active());

        protocol.sendPassword(QStringLiteral("Host2"), QStringLiteral("pw"));
        QVERIFY(hostHarness.waitForChat(QStringLiteral("Guest2 was granted access")));
        QVERIFY2(guestHarness.waitForChat(QStringLiteral("Host2 - Access granted")), qPrintable(guestHarness.chatTexts().join(QLatin1Char('\n'))));
        QVERIFY(guestHarness.waitForChat(QStringLiteral("Host2 is waiting for your client to join")));
        QVERIFY(guestHarness.waitForChat(QStringLiteral("from <Host2> Game comments: be nice")));
        QCOMPARE(protocol.joinHamachiPassword(), QStringLiteral("hp"));
        // The launch is awaited on its own because the address lookup may still be running when
        // the grant is shown. Once launched, no lookup may be left pending.
        QTRY_COMPARE(launched.size(), 1);
        QVERIFY(!protocol.isJoinLookupPending());

        // The address is the host field the server reports for the host.
        IrcTestClient watcher;
        QVERIFY(watcher.connectTo(m_network.fastPort()) && watcher.registerAs(QStringLiteral("Watch2")));
        watcher.send(QStringLiteral("WHO Host2"));
        const QString reply = watcher.waitForLine(QRegularExpression(QStringLiteral(" 352 ")));
        QVERIFY(!reply.isEmpty());
        // Reply 352 reads ":server 352 Watch2 channel user host ...", so splitting at spaces puts
        // the host field at index 5. A shorter line gives an empty string, which the next check
        // catches.
        const QString reported = reply.split(QLatin1Char(' ')).value(5);
        QVERIFY(!reported.isEmpty());
        // Both lobbies share this machine's external host, so the guest searches the local network instead.
        const QString expected = reported == guest.session().externalHost() ? QString() : reported;
        QCOMPARE(launched.first(), expected);
        // The launcher's argument and the address stored with the player must agree, also when
        // both are empty.
        QCOMPARE(guest.player().joinAddress(), expected);
    }
};

// The sockets need an event loop but no windows, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TwoLobbiesTest)
#include "tst_two_lobbies.moc"
