// The user's own game announced to the channel: the line sent, the user's own games-list row and
// roster status, and a repeated announcement updating the row in place.
#include "common/country_table.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "protocol_fixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each case calls advertiseHostedGame() on a new signed-in lobby whose hosted game init() has
// already filled in, then compares the line sent to the channel, the games list, and the user's
// status. The hosted game has to be stored through setHostedGame() before the call, since both the
// line and the list row are made from it. takeSent() and takeShown() hand over what has piled up
// since they were last called, so a case empties them first when earlier steps would blur the
// result.
class AdvertiseHostedGameTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<ProtocolFixture>();
        QVERIFY(m_f->signIn());
        Lobby &lobby = m_f->lobby();
        // The country is set before any announcement because the row's country text and flag
        // picture are derived from it.
        lobby.player().setCountryCode(u"SI"_s);
        HostedGame game;
        game.mapDescription = u"My map"_s;
        game.mmpFile = u"xyz.mmp"_s;
        game.locked = u"Y"_s;
        game.comment = u"come in"_s;
        lobby.protocol().setHostedGame(game);
    }
    void cleanup() { m_f.reset(); }

    void announcesAndListsTheOwnRow()
    {
        Lobby &lobby = m_f->lobby();
        // Enabled here so that the last check proves the announcement itself switched the control
        // off.
        lobby.controls().setCreateGameEnabled(true);
        // Another host's row first: the own row is appended after it, the list not sorted.
        m_f->notice(u"Sam"_s, u"#gta2lb"_s, u"LB2SIRY abc.mmpZ map/1.491/-/-/"_s);
        // Drops whatever Sam's notice displayed, so the empty list expected below speaks for the
        // user's own announcement alone.
        m_f->takeShown();

        lobby.protocol().advertiseHostedGame();
        QCOMPARE(m_f->takeSent(), QStringList{lobby.protocol().announcementLine(u"#gta2lb"_s)});
        QCOMPARE(m_f->takeShown(), QStringList());
        GamesList &games = lobby.games();
        QCOMPARE(games.count(), 2);
        QCOMPARE(games.rowOf(u"Tester"_s), 1);
        const GameEntry &row = games.at(1);
        const QStringList cells = {row.locked, row.version, row.ping, row.country, row.mapDescription, row.mmpFile, row.hamachi, row.comment, row.lobbyVersion};
        QCOMPARE(cells, (QStringList{u"Y"_s, lobby.gta2().versionLabel(), u"-"_s, u"Slovenia - SI"_s, u"My map"_s, u"xyz.mmp"_s, u"-"_s, u"come in"_s, u"1.491"_s}));
        // Picture numbers run one ahead of table rows: row 0 has picture 1, the value expected
        // when no country is chosen.
        QCOMPARE(row.flagPicture, lobby.countries().rowForCode(u"SI"_s) + 1);
        QCOMPARE(lobby.roster().entry(u"Tester"_s)->status, u"hosting"_s);
        QCOMPARE(lobby.session().userStatus(), u"hosting"_s);
        QVERIFY(lobby.protocol().hostedGame().gameAnnounced());
        QVERIFY(!lobby.controls().createGameEnabled());
    }

    void repeatedAnnouncementUpdatesTheRowInPlace()
    {
        Lobby &lobby = m_f->lobby();
        LobbyProtocol &protocol = lobby.protocol();
        protocol.advertiseHostedGame();
        // This is a copy: the edits below reach the protocol only through setHostedGame(), and
        // fields not edited keep their stored values.
        HostedGame game = protocol.hostedGame();
        game.mapDescription = u"Other map"_s;
        game.mmpFile = u"other.mmp"_s;
        game.locked = u"N"_s;
        protocol.setHostedGame(game);
        // Discards the first announcement's line, so the next check sees exactly one line, with
        // the new map.
        m_f->takeSent();

        protocol.advertiseHostedGame();
        QCOMPARE(m_f->takeSent(), QStringList{protocol.announcementLine(u"#gta2lb"_s)});
        QCOMPARE(lobby.games().count(), 1);
        const GameEntry &row = lobby.games().at(0);
        QCOMPARE(row.mapDescription, u"Other map"_s);
        QCOMPARE(row.mmpFile, u"other.mmp"_s);
        QCOMPARE(row.locked, u"N"_s);
    }

    // Without a chosen country the row shows the table's first entry; a user missing from the roster
    // still announces, but keeps an empty status.
    void noCountryAndNoRosterEntry()
    {
        // The empty code leads to table row 0, hence picture 0 + 1 = 1. The game still counts as
        // announced although no status could be set.
        Lobby &lobby = m_f->lobby();
        lobby.player().setCountryCode({});
        lobby.roster().removePlayer(u"Tester"_s);
        lobby.protocol().advertiseHostedGame();
        QCOMPARE(m_f->takeSent().size(), 1);
        const GameEntry &row = lobby.games().at(0);
        QCOMPARE(row.country, lobby.countries().text(0));
        QCOMPARE(row.flagPicture, 1);
        QCOMPARE(lobby.session().userStatus(), QString());
        QVERIFY(lobby.protocol().hostedGame().gameAnnounced());
    }

private:
    std::unique_ptr<ProtocolFixture> m_f;
};

QTEST_GUILESS_MAIN(AdvertiseHostedGameTest)
#include "tst_advertise_hosted_game.moc"
