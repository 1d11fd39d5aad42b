// The lobby against a real IRC server with real NickServ services on loopback: sign-in, login,
// chat both ways, NickServ, nick collisions, kicks, bans, keys, a server going away, the
// connection time-out and server rotation.

#include "blackhole_port.h"
#include "core/lobby.h"
#include "irc/chat_commands.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "settings/lobby_settings_store.h"
#include "test_irc_network.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Nicks are joined into these patterns unescaped. That works because the nicks from uniqueNick()
// are made of letters and digits, none of which has a special meaning in a regular expression.
QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern);
}

} // namespace

// One test network is started in initTestCase() and shared by the cases, while each case builds
// its own LobbyHarness and signs in under its own nick, so that traces of one case do not disturb
// the next. Simulated players connect through the fast port, the lobbies under test through
// port(). A case checks from both ends: the chat lines and state of the lobby, and the raw IRC
// lines another client receives. Qt Test runs the private slots in the order they are declared, so
// a case that stops the server has to bring it back.
class TestIrcScenarios : public QObject {
    Q_OBJECT

private:
    TestIrcNetwork m_network;
    // Shared by all stems and not reset between cases or data rows. In a full run the first case
    // takes Watcher1 and Alice2, and the two rows of nickServIdentify() take Owner5 and Owner6, so
    // a nick registered by one row is still free for the next.
    int m_nickCounter = 0;

    QString uniqueNick(const QString &stem) { return stem + QString::number(++m_nickCounter); }

    // A simulated player on the fast port, in the lobby channel.
    std::unique_ptr<IrcTestClient> player(const QString &nick, bool join = true)
    {
        return IrcTestClient::lobbyPlayer(m_network.fastPort(), nick, join);
    }

    // A client with server operator rights, or null if it could not connect or the server did not
    // grant them; callers have to check. Those rights let it use SAKICK and SAMODE on the channel
    // without being a channel operator.
    std::unique_ptr<IrcTestClient> oper()
    {
        // The operator stays out of the channel at first. refusedJoins() makes it join, because it
        // must see the channel's MODE line there.
        auto client = player(uniqueNick(QStringLiteral("Op")), false);
        if (!client)
            return nullptr;
        client->send(QStringLiteral("OPER ") + TestIrcNetwork::operName() + QLatin1Char(' ') + TestIrcNetwork::operPassword());
        // Numeric 381 is the server's answer to an accepted OPER. An empty result means it did not
        // come in time.
        if (client->waitForLine(re(QStringLiteral(" 381 "))).isEmpty())
            return nullptr;
        return client;
    }

    // A lobby signed in and logged in to the network.
    static bool logIn(LobbyHarness &harness)
    {
        // signIn() only starts the work; the chat line marks its end. The result goes back as a
        // bool because QVERIFY needs a function returning void, so the caller wraps this call and
        // fails in its own case.
        harness.lobby().session().signIn();
        return harness.waitForChat(QStringLiteral("Login complete"), 15000);
    }

private slots:
    // If this fails, Qt Test runs none of the cases and goes straight to cleanupTestCase().
    void initTestCase()
    {
        QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    }

    void signInLogsInAndAnnouncesTheCountry()
    {
        // The watcher has to be in the channel before the lobby signs in, or it would miss the
        // country notice checked below.
        auto watcher = player(uniqueNick(QStringLiteral("Watcher")));
        QVERIFY(watcher);
        LobbyHarness harness;
        const QString nick = uniqueNick(QStringLiteral("Alice"));
        Lobby &lobby = harness.create(m_network.port(), nick);
        // Both values are set before the sign-in because the realname, which is compared below, is
        // sent during registration and cannot be changed by the lobby's later messages.
        lobby.player().setCountryCode(QStringLiteral("DE"));
        lobby.player().setBehindRouter(true);

        QVERIFY(logIn(harness));

        // The server saw the exact registration: user name, "AnywhereLobby" server field and the realname.
        watcher->send(QStringLiteral("WHOIS ") + nick);
        // Numeric 311 carries nick, user name, host and, as its last parameter, the realname. That
        // is why the realname can be checked with endsWith().
        const QString whois = watcher->waitForLine(re(QStringLiteral(" 311 ")));
        QVERIFY2(whois.endsWith(QStringLiteral(" :GTA2LB1491 R? DE")), qPrintable(whois));
        // IRC servers commonly put "~" before a user name that no ident service confirmed, so both
        // forms are accepted. The spaces on both sides make the check match whole fields.
        QVERIFY2(whois.contains(QLatin1Char(' ') + nick + QStringLiteral(" ~") + nick + QLatin1Char(' '))
                     || whois.contains(QLatin1Char(' ') + nick + QLatin1Char(' ') + nick + QLatin1Char(' ')),
                 qPrintable(whois));
        // Country notice after the name list; the language notice only for a language other than English.
        QVERIFY(!watcher->waitForLine(re(QStringLiteral("^:") + nick + QStringLiteral("!\\S+ NOTICE #gta2lb :DDE$"))).isEmpty());
        QCOMPARE(lobby.session().currentNick(), nick);
        QCOMPARE(lobby.controls().caption(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: ") + nick);
        QVERIFY(lobby.controls().chatInputEnabled());
        QVERIFY(lobby.controls().sendEnabled());
        QVERIFY(lobby.controls().createGameEnabled());
        // The roster holds both; the WHO reply marked the lobby's own row with its flag.
        QTRY_VERIFY(lobby.roster().entry(nick) && lobby.roster().entry(nick)->flagPicture > 0);
        QVERIFY(lobby.roster().entry(watcher->nick()));
        // The header is compared with the roster's own count, not with a fixed number, so other
        // clients in the channel do not matter.
        QCOMPARE(lobby.roster().header(), QStringLiteral("Names (%1)").arg(lobby.roster().count()));
    }

    void chatAndActionsBothWays()
    {
        auto bob = player(uniqueNick(QStringLiteral("Bob")));
        QVERIFY(bob);
        LobbyHarness harness;
        const QString nick = uniqueNick(QStringLiteral("Chatter"));
        Lobby &lobby = harness.create(m_network.port(), nick);
        QVERIFY(logIn(harness));

        bob->send(QStringLiteral("PRIVMSG #gta2lb :hello there"));
        // The \001 characters delimit a CTCP message, the form in which IRC carries actions. An
        // octal escape ends after three digits, so the A of ACTION stays a letter; a hexadecimal
        // escape would swallow it.
        bob->send(QStringLiteral("PRIVMSG #gta2lb :\001ACTION waves\001"));
        bob->send(QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :psst"));
        QVERIFY(harness.waitForChat(QLatin1Char('<') + bob->nick() + QStringLiteral("> hello there")));
        QVERIFY(harness.waitForChat(QStringLiteral("- ") + bob->nick() + QStringLiteral(" waves")));
        QVERIFY(harness.waitForChat(QStringLiteral("from <") + bob->nick() + QStringLiteral("> psst")));

        // The comparison with an empty string makes the case fail if send() hands back any text,
        // and QCOMPARE then prints that text.
        QCOMPARE(lobby.commands().send(QStringLiteral("hi all")), QString());
        QCOMPARE(lobby.commands().send(QStringLiteral("/me dances")), QString());
        QVERIFY(!bob->waitForLine(re(QStringLiteral("^:") + nick + QStringLiteral("!\\S+ PRIVMSG #gta2lb :hi all$"))).isEmpty());
        QVERIFY(!bob->waitForLine(re(QStringLiteral("^:") + nick + QStringLiteral("!\\S+ PRIVMSG #gta2lb :\001ACTION dances\001$"))).isEmpty());
        // An IRC server does not normally send a channel message back to its author, so this line
        // was put into the chat by the lobby itself.
        QVERIFY(harness.chatContains(QLatin1Char('<') + nick + QStringLiteral("> hi all")));
    }

    void nickServIdentify_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("right password") << true;
        QTest::newRow("wrong password signs out") << false;
    }

    // Registers a nick with NickServ through a plain client, frees it, and then lets a lobby sign
    // in under it with the right or a wrong password. With the right one the login goes through;
    // with the wrong one the lobby signs itself out.
    void nickServIdentify()
    {
        QFETCH(bool, rightPassword);
        const QString nick = uniqueNick(QStringLiteral("Owner"));
        {
            auto owner = player(nick, false);
            QVERIFY(owner);
            QVERIFY(owner->registerWithNickServ(QStringLiteral("secret1")));
            // The nick must be free again before the lobby connects. If the owner were still
            // online, the lobby would meet a nick in use and take the path tested by
            // nickInUseIsGhosted().
            owner->quit();
            QVERIFY(owner->waitForDisconnected());
        }
        LobbyHarness harness;
        Lobby &lobby = harness.create(m_network.port(), nick);
        lobby.session().setPassword(rightPassword ? QStringLiteral("secret1") : QStringLiteral("wrong"));
        lobby.session().signIn();

        QVERIFY(harness.waitForChat(QStringLiteral("Sending your IRC password to NICKSERV."), 15000));
        if (rightPassword) {
            QVERIFY(harness.waitForChat(QStringLiteral("Password accepted - you are now recognized."), 10000));
            QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 10000));
        } else {
            QVERIFY(harness.waitForChat(QStringLiteral("Password incorrect."), 10000));
            QVERIFY(harness.waitForChat(QStringLiteral("Disconnected")));
            // The refusal counts as a manual sign-out, the same state a kick, a ban or a wrong
            // channel key leaves behind, and the player can sign in again by hand.
            QVERIFY(lobby.session().isManualSignOut());
            QVERIFY(lobby.controls().signInEnabled());
        }
    }

    // The holder stays online under the nick the lobby wants. The lobby first registers under a
    // Ped name, has NickServ disconnect the holder with the shared password, and then changes back
    // to the wanted nick.
    void nickInUseIsGhosted()
    {
        const QString nick = uniqueNick(QStringLiteral("Ghosted"));
        auto holder = player(nick, false);
        QVERIFY(holder);
        QVERIFY(holder->registerWithNickServ(QStringLiteral("secret2"))); // registering identifies the holder
        LobbyHarness harness;
        Lobby &lobby = harness.create(m_network.port(), nick);
        lobby.session().setPassword(QStringLiteral("secret2"));
        lobby.session().signIn();

        QVERIFY2(harness.waitForChat(QStringLiteral("Ghost with your nick has been killed."), 20000), qPrintable(harness.chatTexts().join(QLatin1Char('|'))));
        QVERIFY(holder->waitForDisconnected(10000));
        // The ghost message can be shown before the change back has gone through, so nick and
        // caption are polled instead of being compared at once.
        QTRY_COMPARE_WITH_TIMEOUT(lobby.session().currentNick(), nick, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(lobby.controls().caption(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: ") + nick, 5000);
        // At least two such lines are asked for, not exactly two, so a further name change on the
        // way does not fail the case.
        const auto changing = harness.chatTexts().filter(re(QStringLiteral("^Changing your IRC name to ")));
        QVERIFY(changing.size() >= 2); // first to a Ped name, then back
    }

    void illegalNickTakesAPedName()
    {
        LobbyHarness harness;
        // An IRC nick must not begin with a digit, which makes this name illegal.
        Lobby &lobby = harness.create(m_network.port(), QStringLiteral("1nvalid"));
        lobby.session().signIn();
        QVERIFY(harness.waitForChat(QStringLiteral("This name contains illegal characters."), 15000));
        QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 15000));
        // The pattern accepts one to three digits, such as Ped7 or Ped123, since the number is not
        // known beforehand.
        QVERIFY(re(QStringLiteral("^Ped\\d{1,3}$")).match(lobby.session().currentNick()).hasMatch());
    }

    // Kicks another player first and then the lobby itself. The first kick only removes a roster
    // row and adds a chat line; the second signs the lobby out and empties its roster.
    void kicks()
    {
        auto op = oper();
        QVERIFY(op);
        auto victim = player(uniqueNick(QStringLiteral("Victim")));
        QVERIFY(victim);
        LobbyHarness harness;
        const QString nick = uniqueNick(QStringLiteral("Kicked"));
        Lobby &lobby = harness.create(m_network.port(), nick);
        // Reconnect is switched on so that the missing reconnect at the end is the result of the
        // kick and not of the setting.
        lobby.settings().record().reconnect = 1;
        lobby.status().start();
        QVERIFY(logIn(harness));
        // The victim's row must exist before the kick. Without this wait the check that the row is
        // gone could pass before it was ever added.
        QTRY_VERIFY(lobby.roster().entry(victim->nick()));

        op->send(QStringLiteral("SAKICK #gta2lb ") + victim->nick() + QStringLiteral(" :go away"));
        QTRY_VERIFY(!lobby.roster().entry(victim->nick()));
        QVERIFY(!harness.chatTexts().filter(re(QStringLiteral("^\\* ") + victim->nick() + QStringLiteral(" was kicked by \\S+ \\(go away\\)$"))).isEmpty());

        // Marks where the lobby's own kick begins in the chat. The later searches start here, so
        // lines from the sign-in or the victim's kick cannot satisfy them.
        const qsizetype before = harness.chat.size();
        op->send(QStringLiteral("SAKICK #gta2lb ") + nick + QStringLiteral(" :you too"));
        QTRY_VERIFY(!harness.chatTexts().mid(before).filter(re(QStringLiteral("^You were kicked by \\S+ \\(you too\\)$"))).isEmpty());
        QVERIFY(harness.waitForChat(QStringLiteral("Disconnected"), 5000, before));
        QVERIFY(lobby.session().isManualSignOut());
        // No reconnect follows a kick, Reconnect or not.
        QTest::qWait(2500);
        // QStringList::contains() compares whole lines, so the text must match the status line
        // exactly, asterisks included.
        QVERIFY(!harness.chatTexts().mid(before).contains(QStringLiteral("* Reconnecting... *")));
        QCOMPARE(lobby.roster().count(), 0);
        QCOMPARE(lobby.roster().header(), QStringLiteral("Names (0)"));
    }

    void refusedJoins_data()
    {
        QTest::addColumn<bool>("banned");
        QTest::addColumn<QString>("message");
        QTest::newRow("ban") << true << QStringLiteral("Access denied! You are banned for some reason.  Probably nothing personal.");
        QTest::newRow("changed key") << false
                                     << QStringLiteral("The channel key has changed.  You made need a new version.  Check https://anywherelobby.example.org for updates.");
    }

    // Both rows end alike: the reason is shown, the lobby disconnects as if signed out by hand,
    // and the login is not completed. The ban is set up on the server, the wrong key in the
    // lobby's settings.
    void refusedJoins()
    {
        QFETCH(bool, banned);
        QFETCH(QString, message);
        const QString nick = uniqueNick(QStringLiteral("Refused"));
        // Declared outside the branch because the same operator has to stay connected until it
        // lifts the ban at the end.
        std::unique_ptr<IrcTestClient> op;
        if (banned) {
            op = oper();
            QVERIFY(op);
            op->send(QStringLiteral("JOIN #gta2lb plinkus"));
            // The mask covers this one nick with any user name and host, so other clients can
            // still join.
            op->send(QStringLiteral("SAMODE #gta2lb +b ") + nick + QStringLiteral("!*@*"));
            // The MODE line confirms that the ban is in force. If the lobby were created earlier,
            // it might join before the ban took effect.
            QVERIFY(!op->waitForLine(re(QStringLiteral(" MODE #gta2lb \\+b "))).isEmpty());
        }
        LobbyHarness harness;
        if (!banned)
            harness.presetSetting(QStringLiteral("IRCChannelKey"), QStringLiteral("oldkey"));
        Lobby &lobby = harness.create(m_network.port(), nick);
        lobby.session().signIn();

        QVERIFY(harness.waitForChat(message, 15000));
        QVERIFY(harness.waitForChat(QStringLiteral("Disconnected")));
        QVERIFY(lobby.session().isManualSignOut());
        QVERIFY(!harness.chatContains(QStringLiteral("Login complete")));
        if (banned)
            op->send(QStringLiteral("SAMODE #gta2lb -b ") + nick + QStringLiteral("!*@*"));
    }

    // Runs last among the network cases: it stops and restarts the server.
    void serverShutdown_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("Reconnect off") << false;
        QTest::newRow("Reconnect on") << true;
    }

    // Stops the server under a logged-in lobby. Both rows start it again, because the next row
    // needs a running server to log in to.
    void serverShutdown()
    {
        QFETCH(bool, reconnect);
        LobbyHarness harness;
        Lobby &lobby = harness.create(m_network.port(), uniqueNick(QStringLiteral("Stayer")));
        lobby.settings().record().reconnect = reconnect ? 1 : 0;
        lobby.status().start();
        QVERIFY(logIn(harness));
        const qsizetype before = harness.chat.size();

        QVERIFY(m_network.stopIrcd());
        QVERIFY(harness.waitForChat(QStringLiteral("* Closing *"), 5000, before));
        QVERIFY(harness.waitForChat(QStringLiteral("* Disconnected *"), 5000, before));
        if (reconnect) {
            // The server is restarted only after this line has appeared, so the attempt is known
            // to come from the lost connection. The login then gets 30 seconds to complete against
            // the restarted server.
            QVERIFY(harness.waitForChat(QStringLiteral("* Reconnecting... *"), 5000, before));
            QVERIFY(m_network.restartIrcd());
            QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 30000, before));
        } else {
            // With the server back and 2.5 seconds to spare, an unwanted reconnect would have
            // something to connect to and would add lines beyond the four expected.
            QVERIFY(m_network.restartIrcd());
            QTest::qWait(2500);
            const QStringList after = harness.chatTexts().mid(before);
            // The server's parting ERROR is shown and moves the rotation on; then the state changes, once each.
            QVERIFY2(after.size() == 4, qPrintable(after.join(QLatin1Char('|'))));
            // Only the start is compared, since the rest of the line is the server's own wording.
            // The three lines after it are compared in full and in order.
            QVERIFY(after.at(0).startsWith(QStringLiteral("Closing link: ")));
            QCOMPARE(after.mid(1), (QStringList{QStringLiteral("Server changed to: 127.0.0.1 (test)"), QStringLiteral("* Closing *"),
                                                QStringLiteral("* Disconnected *")}));
            QVERIFY(lobby.controls().signInEnabled());
            QVERIFY(!lobby.controls().signOutEnabled());
        }
    }

    // A server that never answers times out after 10 s; the next server is tried and answers.
    void timeoutMovesOnToThenextServer()
    {
        BlackholePort blackhole;
        QVERIFY2(blackhole.isValid(), qPrintable(blackhole.errorString()));
        LobbyHarness harness;
        // Every entry shares the session's one port; only 127.0.0.1 has the never-answering listener.
        Lobby &lobby = harness.create(blackhole.port(), uniqueNick(QStringLiteral("Patient")));
        // Entry 0 is tried first and entry 1 is its successor in the rotation. The text in
        // parentheses is part of the entry and appears in the chat line checked below.
        lobby.session().setServer(0, QStringLiteral("127.0.0.1 (dead)"));
        lobby.session().setServer(1, QStringLiteral("127.0.0.2 (next)"));
        // Reconnect makes the lobby go on to the next entry without the player's help.
        lobby.settings().record().reconnect = 1;
        lobby.session().signIn();

        // 13 seconds leave three to spare over the lobby's own limit of ten.
        QVERIFY(harness.waitForChat(QStringLiteral("The connection to the server timed out"), 13000));
        QVERIFY(harness.waitForChat(QStringLiteral("Server changed to: 127.0.0.2 (next)")));
        QVERIFY(harness.waitForChat(QStringLiteral("* Reconnecting... *")));
        // The case ends once the new attempt has begun on entry 1; whether that attempt succeeds
        // is not checked.
        QCOMPARE(int(lobby.session().serverIndex()), 1);
    }

    // Qt Test calls this even when initTestCase() or a case has failed, so the servers do not
    // outlive the test.
    void cleanupTestCase()
    {
        m_network.stop();
    }
};

QTEST_MAIN(TestIrcScenarios)
#include "tst_irc_scenarios.moc"
