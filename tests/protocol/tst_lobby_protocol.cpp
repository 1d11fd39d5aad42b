// The lobby protocol on one lobby: notices arrive on the real receive path, what the lobby answers is
// read back from a line server. Classification, announcements, statuses, countries, the host's answers
// and grants, the guest's side of the handshake and the host ping.
#include "common/country_table.h"
#include "core/lobby.h"
#include "fake_host_name_resolver.h"
#include "fake_host_pinger.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "protocol/game_join.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "protocol_fixture.h"
#include "settings/lobby_settings_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The expected chat lines in hostAnswers_data are built from this base and a path, so it must
// equal the base the lobby itself uses, character for character.
const QString kHelp = QStringLiteral("https://anywherelobby.example.org");
const QString kChannel = QStringLiteral("#gta2lb");
// One announcement, read from left to right: LB, the version code 2 (shown as 10.5), the country
// SI, R for a host behind a router, Y for locked, a space, the map file, the description, then the
// lobby version and two more fields, split by slashes. No separator stands between xyz.mmp and My
// map; the file name ends with its .mmp.
const QString kSamGame = QStringLiteral("LB2SIRY xyz.mmpMy map/1.491/-/-/");

// A nick missing from the roster gives a marker text instead of a null dereference, so a failed
// comparison prints what was wrong.
QString statusOf(Lobby &lobby, const QString &nick)
{
    const RosterEntry *entry = lobby.roster().entry(nick);
    return entry ? entry->status : QStringLiteral("<none>");
}

} // namespace

// Each test talks to one signed-in lobby whose own nick is Tester. Input goes in through notice()
// or, as a raw server line, through receive(); takeSent() and takeShown() then hand over what the
// lobby sent and showed since they were last called. Shown lines read "Colour|text". Because
// taking empties the record, a test takes and drops the lines of its preparation before it checks
// the step it is about.
class LobbyProtocolTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Qt Test runs init and cleanup around each data row as well as each plain test, so no
        // game, grant or pending join carries over from one row to the next.
        m_f = std::make_unique<ProtocolFixture>();
        QVERIFY(m_f->signIn());
    }
    void cleanup() { m_f.reset(); }

    // The first announcement adds a row, sets the status and shows a chat line. A second one from
    // the same host rewrites the cells of that row and shows nothing.
    void announcementAddsThenUpdates()
    {
        Lobby &lobby = m_f->lobby();
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        QCOMPARE(m_f->takeShown(), QStringList{QStringLiteral("Olive|Sam hosted My map")});
        QCOMPARE(statusOf(lobby, QStringLiteral("Sam")), QStringLiteral("hosting"));
        GamesList &games = lobby.games();
        QCOMPARE(games.count(), 1);
        // This reference is read only before the next announcement; after it the row is fetched
        // again with at(0).
        const GameEntry &row = games.at(0);
        QCOMPARE(row.host, QStringLiteral("Sam"));
        const QStringList cells = {row.locked, row.version, row.ping, row.country, row.mapDescription, row.mmpFile, row.hamachi, row.comment, row.lobbyVersion};
        QCOMPARE(cells, (QStringList{u"Y"_s, u"10.5"_s, u"-"_s, u"Slovenia - SI"_s, u"My map"_s, u"xyz.mmp"_s, u"-"_s, u"-"_s, u"1.491"_s}));
        // Picture numbers run one ahead of the rows in the country table. countryNotice shows that
        // a code the table does not know gets picture 1.
        QCOMPARE(row.flagPicture, lobby.countries().rowForCode(QStringLiteral("SI"), 1) + 1);

        // Map, description and lock differ from the first announcement, so an update that skipped
        // a cell would show below.
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("LB2SIRN other.mmpOther map/1.491/-/-/"));
        QVERIFY(m_f->takeShown().isEmpty());
        QCOMPARE(games.count(), 1);
        QCOMPARE(games.at(0).mapDescription, QStringLiteral("Other map"));
        QCOMPARE(games.at(0).locked, QStringLiteral("N"));
        QVERIFY(m_f->takeSent().isEmpty());
    }

    // The games list does not depend on the roster: a nick that is not in the channel list still
    // gets a game row, while the roster stays at the four entries it has after sign-in.
    void announcementFromStrangerAddsRowOnly()
    {
        // This text stops after the lock flag, with no map and no version. The row then gets
        // 1.462, the same version the host assumes for a join request without one in
        // hostAnswers_data.
        m_f->notice(QStringLiteral("Outsider"), kChannel, QStringLiteral("LB0DE-N"));
        QCOMPARE(m_f->lobby().games().count(), 1);
        QCOMPARE(m_f->lobby().games().at(0).lobbyVersion, QStringLiteral("1.462"));
        QCOMPARE(m_f->lobby().roster().count(), 4);
    }

    // The part after the map file splits into eleven fields where kSamGame has five, the last of
    // them empty. The failure must stay inside this one line: no half-filled row in the list, one
    // message in the chat, and the connection goes on.
    void brokenAnnouncementFailsAsALine()
    {
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("LB2SI-N x.mmpa/b/c/d/e/f/g/h/i/j/k"));
        QCOMPARE(m_f->lobby().games().count(), 0);
        // Applied up to the failing point, then reported as any failing line.
        QCOMPARE(statusOf(m_f->lobby(), QStringLiteral("Sam")), QStringLiteral("hosting"));
        const QStringList shown = m_f->takeShown();
        QCOMPARE(shown.size(), 1);
        // Only the start is compared, because the rest of the message depends on how the line
        // failed; the whole text is printed if the check fails.
        QVERIFY2(shown.first().startsWith(QStringLiteral("Black|Error processing a message: ")), qPrintable(shown.first()));
        // The next line is handled normally.
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        QCOMPARE(m_f->lobby().games().count(), 1);
    }

    // Two games are listed so that removing the wrong row would be noticed. "C" closes the
    // sender's own game only, and the sender's status goes back to "-".
    void closeRemovesRowAndStatus()
    {
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        m_f->notice(QStringLiteral("Host"), kChannel, kSamGame);
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("C"));
        QCOMPARE(m_f->lobby().games().count(), 1);
        QCOMPARE(m_f->lobby().games().at(0).host, QStringLiteral("Host"));
        QCOMPARE(statusOf(m_f->lobby(), QStringLiteral("Sam")), QStringLiteral("-"));
        // Lower case is another code.
        m_f->notice(QStringLiteral("Host"), kChannel, QStringLiteral("c"));
        QCOMPARE(m_f->lobby().games().count(), 1);
    }

    // An empty "remaining" means the row must be gone; otherwise it names the nick the row must
    // have moved to.
    void hostLeavingOrRenamed_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("part") << QStringLiteral(":Sam!u@h PART #gta2lb") << QString();
        QTest::newRow("quit") << QStringLiteral(":Sam!u@h QUIT :bye") << QString();
        // The sender of a KICK is not the one who leaves. The row to remove belongs to Sam, the
        // nick in the parameters, not to Op.
        QTest::newRow("kick") << QStringLiteral(":Op!u@h KICK #gta2lb Sam :out") << QString();
        QTest::newRow("nick") << QStringLiteral(":Sam!u@h NICK :Samuel") << QStringLiteral("Samuel");
    }

    void hostLeavingOrRenamed()
    {
        QFETCH(QString, line);
        QFETCH(QString, remaining);
        m_f->notice(QStringLiteral("Sam"), kChannel, kSamGame);
        m_f->receive(line);
        GamesList &games = m_f->lobby().games();
        QCOMPARE(games.count(), remaining.isEmpty() ? 0 : 1);
        if (!remaining.isEmpty()) {
            QCOMPARE(games.at(0).host, remaining);
            // An announcement under the new nick must find the renamed row. If the list still
            // looked for the old nick, a second row would appear and the count would be 2.
            m_f->notice(remaining, kChannel, QStringLiteral("LB2SIRY new.mmpNew/1.491/-/-/"));
            QCOMPARE(games.count(), 1);
            QCOMPARE(games.at(0).mmpFile, QStringLiteral("new.mmp"));
        }
    }

    // "SA" counts as a prefix, while "S" and "SG" count only as the whole text: "SAway for lunch"
    // gives away, but "SGTA2" gives GTA2 and not in game.
    void status_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("SA") << "SA" << "away";
        QTest::newRow("SA with more") << "SAway for lunch" << "away";
        QTest::newRow("S") << "S" << "-";
        QTest::newRow("SG") << "SG" << "in game";
        QTest::newRow("SGTA2") << "SGTA2" << "GTA2";
        QTest::newRow("S2") << "S2" << "GTA2";
        QTest::newRow("other S text") << "SX" << "GTA2";
        QTest::newRow("lower case") << "sa" << "GTA2";
    }

    void status()
    {
        QFETCH(QString, text);
        // Each row starts from the GTA2 status, so "S" has something to reset. It also means that
        // a text which changes nothing ends at GTA2.
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("S2"));
        m_f->notice(QStringLiteral("Sam"), kChannel, text);
        QTEST(statusOf(m_f->lobby(), QStringLiteral("Sam")), "cell");
        // A status from a nick outside the roster must not create an entry for it.
        m_f->notice(QStringLiteral("Nobody"), kChannel, text);
        QCOMPARE(m_f->lobby().roster().count(), 4);
    }

    // A country notice is "D" followed by a two-letter code, sent to the channel.
    void countryNotice()
    {
        Lobby &lobby = m_f->lobby();
        // The setting takes the country table's full text for DJ, which is also how the chat line
        // expected below ends.
        lobby.settings().record().location1Code = lobby.countries().text(lobby.countries().rowForCode(QStringLiteral("DJ"), 1));
        HostedGame game;
        // With an announced game the lobby answers join requests, so the check that nothing was
        // sent really tells a country from a request. Without one, silence would prove nothing.
        game.setGameAnnounced(true);
        lobby.protocol().setHostedGame(game);
        // "DDJ" ends in J but goes to the channel: a country, not a join request.
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("DDJ"));
        const RosterEntry *sam = lobby.roster().entry(QStringLiteral("Sam"));
        QCOMPARE(sam->countryCode, QStringLiteral("DJ"));
        QCOMPARE(sam->flagPicture, lobby.countries().rowForCode(QStringLiteral("DJ"), 1) + 1);
        QCOMPARE(m_f->takeShown(), QStringList{QStringLiteral("Green|Sam is located in ") + lobby.settings().record().location1Code});
        QVERIFY(m_f->takeSent().isEmpty());

        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("DQQ"));
        // The country sorts the roster again: look the row up afresh.
        sam = lobby.roster().entry(QStringLiteral("Sam"));
        // An unknown code is kept as it came; only the picture and the tooltip fall back.
        QCOMPARE(sam->countryCode, QStringLiteral("QQ"));
        QCOMPARE(sam->flagPicture, 1);
        QCOMPARE(sam->countryTooltip, QStringLiteral("Unknown"));
        // A country sent to the user rather than the channel is not one.
        m_f->notice(QStringLiteral("Sam"), QStringLiteral("Tester"), QStringLiteral("DSI"));
        // Had the private notice counted, the code would now be SI.
        QCOMPARE(lobby.roster().entry(QStringLiteral("Sam"))->countryCode, QStringLiteral("QQ"));
    }

    // The host's side has two steps. A "P=" text is checked against the password, answered with Y
    // or N, and a right one is remembered for that nick. A text of version, "J" and an optional
    // "R" asks to join; a granted request is answered with the game comment and then the Hamachi
    // password followed by "AG".
    void hostAnswers_data()
    {
        QTest::addColumn<QString>("locked");
        QTest::addColumn<QStringList>("notices"); // from Guest to Tester; "-" prefix: without colon
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");

        // %1 is the guest's version and %2 the word router or nothing. The spaces are fixed, so
        // 1.476 without a router reads "Guest ( 1.476 ) is trying".
        const QString trying = QStringLiteral("Olive|Guest ( %1 %2) is trying to join your game (if they can't join, check ") + kHelp
                               + QStringLiteral("/gta2/network-help, all players need those ports open)");
        const QString denied = QStringLiteral("Red|Guest was denied access");
        const QString comment = QStringLiteral("PRIVMSG Guest :Game comments: be nice");
        // The password holds a slash and ends in J, as a join request does. The text must still be
        // taken as a password, and whole.
        QTest::newRow("right password") << "Y" << QStringList{u"-P=se/cretJ"_s} << QStringList{u"NOTICE Guest Y"_s}
                                        << QStringList{u"Lime|Guest was granted access"_s};
        // One letter differs in case only, so the comparison has to respect case.
        QTest::newRow("wrong password") << "Y" << QStringList{u"-P=Se/cretJ"_s} << QStringList{u"NOTICE Guest N"_s} << QStringList{denied};
        QTest::newRow("locked, no password") << "Y" << QStringList{u"1.491J"_s} << QStringList{u"NOTICE Guest N"_s} << QStringList{denied};
        // The same request is refused in the row above. Here it passes because the password came
        // first and the nick was remembered.
        QTest::newRow("locked, after password") << "Y" << QStringList{u"-P=se/cretJ"_s, u"1.491JR"_s}
                                                << QStringList{u"NOTICE Guest Y"_s, comment, u"NOTICE Guest :hamAG"_s}
                                                << QStringList{u"Lime|Guest was granted access"_s, trying.arg(u"1.491"_s, u"router"_s)};
        // This row and the next hold the limit from both sides: 1.475 is refused with N and a hint
        // to update, 1.476 is let in.
        QTest::newRow("1.475 refused") << "N" << QStringList{u"1.475J"_s} << QStringList{u"NOTICE Guest N"_s}
                                       << QStringList{u"Olive|Guest needs to update Anywhere Lobby.  Access to your game was denied."_s};
        QTest::newRow("1.476 granted") << "N" << QStringList{u"1.476J"_s} << QStringList{comment, u"NOTICE Guest :hamAG"_s}
                                       << QStringList{trying.arg(u"1.476"_s, u""_s)};
        // The version compares as a decimal number: 1.5 is above 1.476. Comparing the parts after
        // the dot as whole numbers, 5 against 476, would turn this guest away.
        QTest::newRow("1.5 granted") << "N" << QStringList{u"1.5J"_s} << QStringList{comment, u"NOTICE Guest :hamAG"_s} << QStringList{trying.arg(u"1.5"_s, u""_s)};
        // Nothing stands before the J, so the guest counts as 1.462. That is below the limit, yet
        // the guest gets neither N nor a grant: only the comment is sent, and two lines tell the
        // host.
        QTest::newRow("no version") << "N" << QStringList{u"JR"_s} << QStringList{comment}
                                    << QStringList{QStringLiteral("Olive|Guest ( 1.462 router) is trying to join your game (all players need to open the ports listed here: ")
                                                       + kHelp + QStringLiteral("/gta2/network-help )"),
                                                   u"Olive|Guest is using an old version of Anywhere Lobby.  Some LB features will be ignored."_s};
        QTest::newRow("to the channel") << "N" << QStringList{u"#1.491J"_s} << QStringList{} << QStringList{};
    }

    void hostAnswers()
    {
        QFETCH(QString, locked);
        QFETCH(QStringList, notices);
        HostedGame game;
        game.locked = locked;
        game.password = locked == QLatin1String("Y") ? QStringLiteral("se/cretJ") : QString();
        game.hamachiPassword = QStringLiteral("ham");
        game.comment = QStringLiteral("be nice");
        // Requests are answered only while the game is announced;
        // requestsIgnoredWithoutAnnouncedGame covers the other side.
        game.setGameAnnounced(true);
        m_f->lobby().protocol().setHostedGame(game);
        for (const QString &text : std::as_const(notices)) {
            // The first character picks the form: "-" sends without the colon, "#" sends to the
            // channel, and a text with neither goes to Tester with the colon. The "-" form writes
            // the nick as "tester", so the lobby must know its own nick in another case too.
            if (text.startsWith(QLatin1Char('-')))
                m_f->notice(QStringLiteral("Guest"), QStringLiteral("tester"), text.mid(1), false);
            else if (text.startsWith(QLatin1Char('#')))
                m_f->notice(QStringLiteral("Guest"), kChannel, text.mid(1));
            else
                m_f->notice(QStringLiteral("Guest"), QStringLiteral("Tester"), text);
        }
        // Both records are taken once, after the last notice, so a row with two notices lists the
        // answers to both in order.
        QTEST(m_f->takeSent(), "sent");
        QTEST(m_f->takeShown(), "shown");
    }

    // Once GTA2 is no longer running the hosted game is over: the grants are forgotten, and a
    // password or request that worked before gets no answer, not even a refusal.
    void requestsIgnoredWithoutAnnouncedGame()
    {
        LobbyProtocol &protocol = m_f->lobby().protocol();
        HostedGame game;
        game.password = QStringLiteral("pw");
        game.setGameAnnounced(true);
        protocol.setHostedGame(game);
        m_f->notice(QStringLiteral("Guest"), QStringLiteral("Tester"), QStringLiteral("P=pw"), false);
        QVERIFY(protocol.hostedGame().grantedNicks.contains(QStringLiteral("Guest")));
        protocol.onGta2NotRunning();
        QVERIFY(protocol.hostedGame().grantedNicks.isEmpty());
        // Drops the answer to the first password, so the empty checks below speak only of the two
        // later notices.
        m_f->takeSent();
        m_f->takeShown();
        m_f->notice(QStringLiteral("Guest"), QStringLiteral("Tester"), QStringLiteral("P=pw"), false);
        m_f->notice(QStringLiteral("Guest"), QStringLiteral("Tester"), QStringLiteral("1.491J"));
        QVERIFY(m_f->takeSent().isEmpty());
        QVERIFY(m_f->takeShown().isEmpty());
    }

    // The guest's side of the password step. Y moves the join on to waiting for the grant and
    // sends the actual request; the other answers end it.
    void guestPasswordExchange_data()
    {
        QTest::addColumn<bool>("gameListed");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("stillPending");
        // The R is there because the player counts as behind a router unless told otherwise;
        // guestGrant switches that off and gets "1.491J".
        QTest::newRow("Y") << true << "Y" << QStringList{u"NOTICE Host :1.491JR"_s} << QStringList{u"Lime|Host - Access granted"_s} << true;
        // The password was right, but with no games listed there is nothing to join, so the join
        // ends and no request goes out.
        QTest::newRow("Y, empty list") << false << "Y" << QStringList{}
                                       << QStringList{u"Lime|Host - Access granted"_s, u"Olive|No games in list.  Join was aborted."_s} << false;
        QTest::newRow("N") << true << "N" << QStringList{} << QStringList{u"Red|Host - incorrect password"_s} << false;
        // An answer that is neither Y nor N ends the wait without a line in the chat.
        QTest::newRow("anything else") << true << "Q" << QStringList{} << QStringList{} << false;
    }

    void guestPasswordExchange()
    {
        QFETCH(bool, gameListed);
        QFETCH(QString, answer);
        LobbyProtocol &protocol = m_f->lobby().protocol();
        if (gameListed)
            m_f->notice(QStringLiteral("Host"), kChannel, QStringLiteral("LB2SIRY x.mmpX/1.491/-/-/"));
        protocol.sendPassword(QStringLiteral("Host"), QStringLiteral("pw"));
        QCOMPARE(m_f->takeSent(), QStringList{QStringLiteral("NOTICE Host P=pw")});
        m_f->takeShown();
        // Other players go on as usual while the answer is awaited.
        m_f->notice(QStringLiteral("Sam"), kChannel, QStringLiteral("DSI"));
        // A verdict counts only from the host that was asked. If Sam's Y were taken for Host's,
        // the phase checked next would already be AwaitingGrant.
        m_f->notice(QStringLiteral("Sam"), QStringLiteral("Tester"), QStringLiteral("Y"), false);
        QCOMPARE(protocol.pendingJoin().phase, PendingJoin::Phase::AwaitingVerdict);
        QCOMPARE(m_f->lobby().roster().entry(QStringLiteral("Sam"))->countryCode, QStringLiteral("SI"));
        m_f->takeShown();

        m_f->notice(QStringLiteral("Host"), QStringLiteral("Tester"), answer, false);
        QTEST(m_f->takeSent(), "sent");
        QTEST(m_f->takeShown(), "shown");
        QFETCH(bool, stillPending);
        QCOMPARE(protocol.pendingJoin().active(), stillPending);
        if (stillPending)
            QCOMPARE(protocol.pendingJoin().phase, PendingJoin::Phase::AwaitingGrant);
    }

    // A grant is a text ending in "AG", and what stands before it is the Hamachi password: "xyzAG"
    // gives xyz, a bare "AG" gives an empty one.
    void guestGrant_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<QString>("hamachiPassword");
        QTest::newRow("grant") << "Host" << "xyzAG" << true << "xyz";
        QTest::newRow("bare grant") << "Host" << "AG" << true << "";
        QTest::newRow("grant from another nick") << "Sam" << "xyzAG" << false << "";
        QTest::newRow("other text") << "Host" << "hello" << false << "";
    }

    void guestGrant()
    {
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(bool, granted);
        LobbyProtocol &protocol = m_f->lobby().protocol();
        QStringList launched;
        protocol.setJoinLauncher([&launched](const QString &address) { launched << address; });
        m_f->lobby().player().setBehindRouter(false);
        protocol.sendJoinRequest(QStringLiteral("Host"));
        QCOMPARE(m_f->takeSent(), QStringList{QStringLiteral("NOTICE Host :1.491J")});
        m_f->notice(from, QStringLiteral("Tester"), text);
        // A grant swaps one wait for the other: the pending join ends and the address look-up
        // begins. Without a grant the request stays pending and no look-up starts.
        QCOMPARE(protocol.pendingJoin().active(), !granted);
        QCOMPARE(protocol.isJoinLookupPending(), granted);
        if (!granted) {
            QVERIFY(m_f->takeSent().isEmpty());
            return;
        }
        QTEST(protocol.joinHamachiPassword(), "hamachiPassword");
        QCOMPARE(m_f->takeShown(), (QStringList{u"Olive|Host is waiting for your client to join"_s, u"Olive|Trying to join Host"_s}));
        // The grant carries no address, so the guest asks the server for the host's entry before
        // GTA2 can start.
        QCOMPARE(m_f->takeSent(), QStringList{QStringLiteral("WHO Host")});
        // The server's answer names the host's address; the join launch gets it.
        m_f->receive(QStringLiteral(":s 352 Tester #gta2lb hu 203.0.113.9 s Host H :0 GTA2LB1491 R2 SI"));
        QCOMPARE(launched, QStringList{QStringLiteral("203.0.113.9")});
        QCOMPARE(m_f->lobby().player().joinAddress(), QStringLiteral("203.0.113.9"));
        QVERIFY(!protocol.isJoinLookupPending());
    }

    // N has two meanings. After a password it says the password was wrong and ends the join, as in
    // guestPasswordExchange; after a plain request it says the version is too old, and the join
    // goes on waiting for a grant.
    void refusalKeepsWaiting()
    {
        LobbyProtocol &protocol = m_f->lobby().protocol();
        protocol.sendJoinRequest(QStringLiteral("Host"));
        m_f->takeShown();
        m_f->notice(QStringLiteral("Host"), QStringLiteral("Tester"), QStringLiteral("N"), false);
        QCOMPARE(m_f->takeShown(), QStringList{QStringLiteral("Red|You need a newer version of Anywhere Lobby to join Host's game.")});
        QCOMPARE(protocol.pendingJoin().phase, PendingJoin::Phase::AwaitingGrant);
    }

    // A join waits for the host's grant, then for the host's address; each wait ends once, with one
    // line, and only the granted host's WHO reply starts GTA2. Steps: "grant", "refuse" (the host's
    // refusal), "who NICK ADDRESS" (a WHO reply), "end TARGET" (the end of a WHO reply), "quit NICK",
    // "click NICK" (on NICK's game), "signout", "cancel", "wait" (past the time-out), "timeout".
    void joinWaitEnds_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("launched");
        QTest::addColumn<QStringList>("redLines");

        const QString left = u"Host left before you could join."_s;
        // Neither Sam's reply nor the end of the channel's own WHO may touch the wait for Host;
        // only the last step starts the game.
        QTest::newRow("another user's reply, then the host's")
            << QStringList{u"grant"_s, u"who Sam 198.51.100.7"_s, u"end #gta2lb"_s, u"who Host 203.0.113.9"_s}
            << QStringList{u"203.0.113.9"_s} << QStringList{};
        // Nicks are compared without regard to case, so HOST answers the question about Host.
        QTest::newRow("the host's reply in another case") << QStringList{u"grant"_s, u"who HOST 203.0.113.9"_s}
                                                          << QStringList{u"203.0.113.9"_s} << QStringList{};
        // An end for Host with no reply before it means the server no longer knows the nick. The
        // reply sent afterwards comes too late to start anything.
        QTest::newRow("the host is not listed") << QStringList{u"grant"_s, u"end Host"_s, u"who Host 203.0.113.9"_s} << QStringList{}
                                                << QStringList{left};
        // The quit already ended the wait, so the end of the WHO reply must not add a second line.
        QTest::newRow("the host quits before its reply") << QStringList{u"grant"_s, u"quit Host"_s, u"end Host"_s} << QStringList{}
                                                         << QStringList{left};
        QTest::newRow("the host quits before the grant") << QStringList{u"quit Host"_s, u"grant"_s} << QStringList{} << QStringList{left};
        QTest::newRow("another player quits") << QStringList{u"grant"_s, u"quit Sam"_s, u"who Host 203.0.113.9"_s}
                                              << QStringList{u"203.0.113.9"_s} << QStringList{};
        QTest::newRow("signed out before the reply") << QStringList{u"grant"_s, u"signout"_s} << QStringList{}
                                                     << QStringList{u"You were signed out before you could join Host's game."_s};
        // The click gives up the join of Host's game, and the reply that still comes for Host must
        // not start GTA2 with an address the player no longer wants.
        QTest::newRow("a click on another game") << QStringList{u"grant"_s, u"click Sam"_s, u"who Host 203.0.113.9"_s} << QStringList{}
                                                 << QStringList{u"The join of Host's game was given up."_s};
        // The refusal has already told the player how this join went, so the click adds no line
        // about giving it up.
        QTest::newRow("refused, then a click on another game") << QStringList{u"refuse"_s, u"click Sam"_s} << QStringList{}
                                                               << QStringList{u"You need a newer version of Anywhere Lobby to join Host's game."_s};
        QTest::newRow("cancelled, then its time-out would have come") << QStringList{u"grant"_s, u"cancel"_s, u"wait"_s} << QStringList{}
                                                                     << QStringList{};
        // The two waits have separate time-out texts: here the host was silent, in the next row
        // the server was. In both, what arrives after the time-out is ignored.
        QTest::newRow("no grant comes") << QStringList{u"timeout"_s, u"grant"_s} << QStringList{}
                                        << QStringList{u"Host did not answer your request to join.  Click the game to try again."_s};
        QTest::newRow("no reply comes") << QStringList{u"grant"_s, u"timeout"_s, u"who Host 203.0.113.9"_s} << QStringList{}
                                        << QStringList{u"The server did not give Host's address in time.  Click the game to try again."_s};
    }

    void joinWaitEnds()
    {
        QFETCH(QStringList, steps);
        LobbyProtocol &protocol = m_f->lobby().protocol();
        QStringList launched;
        protocol.setJoinLauncher([&launched](const QString &address) { launched << address; });
        // Only rows that depend on the time-out get 50 ms. The others keep the normal limit, so a
        // slow machine cannot end their wait early.
        protocol.setJoinAnswerTimeout(steps.contains(u"timeout"_s) || steps.contains(u"wait"_s) ? 50 : LobbyProtocol::kJoinAnswerMs);
        protocol.sendJoinRequest(QStringLiteral("Host"));
        QStringList red;
        for (const QString &step : std::as_const(steps)) {
            const QStringList words = step.split(u' ');
            if (words.at(0) == u"grant"_s)
                m_f->notice(QStringLiteral("Host"), QStringLiteral("Tester"), QStringLiteral("AG"));
            else if (words.at(0) == u"refuse"_s)
                m_f->notice(QStringLiteral("Host"), QStringLiteral("Tester"), QStringLiteral("N"), false);
            else if (words.at(0) == u"who"_s)
                m_f->receive(u":s 352 Tester * u "_s + words.at(2) + u" s "_s + words.at(1) + u" H :0 GTA2LB1491 R2 SI"_s);
            else if (words.at(0) == u"end"_s)
                m_f->receive(u":s 315 Tester "_s + words.at(1) + u" :End of /WHO list."_s);
            else if (words.at(0) == u"quit"_s)
                m_f->receive(u":"_s + words.at(1) + u"!u@10.0.0.5 QUIT :gone"_s);
            else if (words.at(0) == u"click"_s)
                m_f->lobby().gameJoin().joinGame(words.at(1), 1);
            else if (words.at(0) == u"signout"_s)
                m_f->session().signOut();
            else if (words.at(0) == u"cancel"_s)
                protocol.cancelJoinLookup();
            else if (words.at(0) == u"wait"_s)
                QTest::qWait(200); // past the short time-out: nothing may fire
            else if (words.at(0) == u"timeout"_s)
                QTRY_VERIFY(protocol.joiningHost().isEmpty());
            // The join's own lines: a click also checks GTA2's files, which this world lacks.
            for (const QString &line : m_f->takeShown()) {
                // The four characters cut off are the "Red|" in front of the text.
                if (line.startsWith(u"Red|"_s) && !line.contains(m_f->harness.gta2Folder()))
                    red << line.mid(4);
            }
        }
        QTEST(launched, "launched");
        QTEST(red, "redLines");
        // Whatever the steps were, neither wait may be left open, or the next click would meet a
        // join that is still running.
        QVERIFY(protocol.joiningHost().isEmpty());
        QVERIFY(!protocol.pendingJoin().active());
    }

    // The sending side of the format that kSamGame shows.
    void announcementLine()
    {
        Lobby &lobby = m_f->lobby();
        HostedGame game;
        game.mmpFile = QStringLiteral("xyz.mmp");
        game.mapDescription = QStringLiteral("My map");
        game.locked = QStringLiteral("Y");
        lobby.protocol().setHostedGame(game);
        lobby.player().setCountryCode(QStringLiteral("SI"));
        lobby.player().setBehindRouter(true);
        // The version code comes from the GTA2 install the lobby sees, so it is asked for and not
        // written into the expected text.
        const QString code = lobby.gta2().versionCode();
        QCOMPARE(lobby.protocol().announcementLine(QStringLiteral("#gta2lb")),
                 QStringLiteral("NOTICE #gta2lb :LB") + code + QStringLiteral("SIRY xyz.mmpMy map/1.491/-/-/"));
        lobby.player().setCountryCode({});
        lobby.player().setBehindRouter(false);
        // A missing country is written as two dashes and no router as one, which keeps the lock
        // flag in its place: "--", "-", "Y" gives "---Y".
        QVERIFY(lobby.protocol().announcementLine(QStringLiteral("Sam")).startsWith(QStringLiteral("NOTICE Sam :LB") + code + QStringLiteral("---Y ")));
    }

    // "resolved" and "measured" are what the fakes answer, "pinged" is the address that must reach
    // the pinger. An empty "pinged" means no ping may go out, even though the fake would have
    // answered 42.
    void ping_data()
    {
        QTest::addColumn<bool>("pingHost");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<bool>("gta2Running");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QString>("pinged");
        QTest::addColumn<QString>("cell");
        QTest::newRow("off") << false << "10.0.0.5" << "" << false << "42" << "" << "-";
        QTest::newRow("dotted host") << true << "10.0.0.5" << "" << false << "42" << "10.0.0.5" << "42";
        QTest::newRow("named host") << true << "sam.example" << "192.0.2.7" << false << "42" << "192.0.2.7" << "42";
        // A measured 0 is not a figure: the ping goes out, but the cell stays at "-".
        QTest::newRow("zero") << true << "10.0.0.5" << "" << false << "0" << "10.0.0.5" << "-";
        QTest::newRow("gta2 running") << true << "10.0.0.5" << "" << true << "42" << "" << "-";
        QTest::newRow("unresolved") << true << "bad.example" << "" << false << "42" << "" << "-";
    }

    void ping()
    {
        QFETCH(bool, pingHost);
        QFETCH(QString, host);
        QFETCH(QString, resolved);
        QFETCH(QString, measured);
        QFETCH(bool, gta2Running);
        const FakeHostPinger *pinger = nullptr;
        // The fakes have to be in the harness before the lobby is built, so this test replaces the
        // fixture made by init. The harness owns the fakes; the plain pointer to the pinger stays
        // good as long as m_f does.
        m_f = std::make_unique<ProtocolFixture>([&](LobbyHarness &harness) {
            auto fakePinger = std::make_unique<FakeHostPinger>();
            // With an immediate answer the figure is there as soon as the announcement has been
            // received, and the test need not answer the request itself.
            fakePinger->immediate = measured;
            pinger = fakePinger.get();
            harness.pinger = std::move(fakePinger);
            auto fakeResolver = std::make_unique<FakeHostNameResolver>();
            fakeResolver->immediate = resolved;
            harness.resolver = std::move(fakeResolver);
        });
        QVERIFY(m_f->signIn());
        const FakeHostPinger &pings = *pinger;
        Lobby &lobby = m_f->lobby();
        lobby.settings().record().pingHostEnabled = pingHost ? 1 : 0;
        // Set after sign-in and before the announcement, the moment at which the lobby decides
        // whether to ping.
        m_f->gta2->running = gta2Running;
        m_f->receive(QStringLiteral(":Sam!u@") + host + QStringLiteral(" NOTICE #gta2lb :") + kSamGame);
        QTEST(pings.requests.isEmpty() ? QString() : pings.requests.first().address, "pinged");
        QTEST(lobby.games().at(0).ping, "cell");
        // The figure is kept twice, in the game row and in the host's roster entry, and the two
        // must agree.
        QTEST(lobby.roster().entry(QStringLiteral("Sam"))->hidden, "cell");
        const QStringList shown = m_f->takeShown();
        // The row is listed first and the failed look-up reported after it, so the message is the
        // last line.
        if (pingHost && host == QLatin1String("bad.example"))
            QCOMPARE(shown.last(), QStringLiteral("Red|Unable to resolve Sam's host (bad.example) to an IP.  Your ISP DNS server could be slow or the hostname is invalid."));
    }

private:
    std::unique_ptr<ProtocolFixture> m_f;
};

// Runs the tests with a QCoreApplication: no display is needed, and there is still an event loop
// for timers and sockets.
QTEST_GUILESS_MAIN(LobbyProtocolTest)
#include "tst_lobby_protocol.moc"
