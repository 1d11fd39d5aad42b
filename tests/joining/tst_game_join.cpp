// The guest's side of a join: the click, every check before the host is asked, the request or the
// password, and after the grant the join launch. Announcements arrive as notices from "Host" on the
// line server; hostile rows are put in the games list as a peer could make them.
#include "line_in_source.h"
#include "pe_image_builder.h"
#include "signed_in_lobby.h"

#include "gta2/gta2_install.h"
#include "gta2/gta2_network_settings.h"
#include "irc/status_monitor.h"
#include "protocol/game_join.h"
#include "protocol/join_launch.h"
#include "protocol/games_list.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kChannel = u"#gta2lb"_s;

// Tester as the guest, with a 10.5 GTA2 and Host as the other player. No map is installed, so a
// test that wants to get past the map check calls addMap() first. signIn() comes before
// announce(), and click() needs a row that announce() has put in the list.
struct JoinWorld : SignedInLobby {
    JoinWorld()
    {
        // writeFile() does not create folders, so both must exist before files are put in them.
        QDir().mkpath(data() + u"tempMMP"_s);
        QDir().mkpath(data() + u"audio"_s);
        writeFile(data() + u"audio/wil.raw"_s, "sound");
        writeFile(data() + u"audio/wil.sdt"_s, "bank");
        // The version is taken from this image, so it has to be written before refreshVersion() is
        // called. The label is then 10.5, which matches the default announcement code 2.
        writeFile(harness.gta2Folder() + u"gta2.exe"_s, PeImageBuilder::build(10, 5, 0, 0));
        lobby().gta2().refreshVersion();
        lobby().player().setBehindRouter(false);
    }
    bool signIn() { return SignedInLobby::signIn({u"Tester"_s, u"Host"_s}); }
    QString data() const { return harness.gta2Folder() + u"data/"_s; }
    // A QVERIFY that fails here leaves only this helper; the test is marked as failed but its
    // caller carries on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The path is relative to "data", so "tempMMP/wil.mmp" makes a parked map and "wil.mmp" an
    // installed one.
    void addMap(const QString &relative) { writeFile(data() + relative, "[MapFiles]\r\nGMPFile = a.gmp\r\nSTYFile = a.sty\r\nSCRFile = a.scr\r\nDescription = A map\r\n"); }
    // Host's game: version code 2 is 10.5, 1 is 10.3.
    void announce(const QString &code = u"2"_s, const QString &locked = u"N"_s, const QString &mmp = u"wil.mmp"_s, const QString &hamachi = u"-"_s,
                  const QString &comment = u"fun"_s)
    {
        // With the defaults this gives "LB2SI-N wil.mmpBig city/1.491/-/fun/": the map's
        // description follows ".mmp" with nothing between them, and slashes end the later fields.
        // "-" stands for no Hamachi network.
        notice(u"Host"_s, kChannel, u"LB"_s + code + u"SI-"_s + locked + u' ' + mmp + u"Big city/1.491/"_s + hamachi + u'/' + comment + u'/');
    }
    void click()
    {
        // The row is looked up at the moment of the click, because its position depends on what
        // the list holds then.
        lobby().gameJoin().onGameClicked(lobby().games().rowOf(u"Host"_s));
    }
};

} // namespace

class GameJoinTest : public QObject {
    Q_OBJECT

private slots:
    void stopsBeforeAsking_data();
    void stopsBeforeAsking();
    void hostileMapNamesStopTheJoin_data();
    void hostileMapNamesStopTheJoin();
    void asksTheHost_data();
    void asksTheHost();
    void aSecondClickIsIgnored();
    void theGrantStartsGta2_data();
    void theGrantStartsGta2();
};

// Each check ends the attempt with its line and sends nothing to the host.
void GameJoinTest::stopsBeforeAsking_data()
{
    QTest::addColumn<QString>("scenario");
    // The start of the line that must be shown. Empty means that the attempt has to end without
    // showing anything.
    QTest::addColumn<QString>("line");

    QTest::newRow("own game") << u"own"_s << u"Black|You can't join your own game.  You can play with yourself offline!"_s;
    QTest::newRow("host offline") << u"offline"_s << u"Red|Host is offline"_s;
    QTest::newRow("GTA2 running") << u"running"_s << u"Black|GTA2 is still running in the process list."_s;
    QTest::newRow("10.3 without a copy") << u"version"_s << u"Black|You need version 10.3 to join this game"_s;
    QTest::newRow("unknown version") << u"unknown version"_s << u"Black|You need an unknown version to join this game"_s;
    QTest::newRow("map missing") << u"no map"_s << u"Red|You need to download and install this map Big city wil.mmp."_s;
    QTest::newRow("password cancelled") << u"cancelled"_s << u""_s;
    QTest::newRow("password empty") << u"empty password"_s << u""_s;
}

void GameJoinTest::stopsBeforeAsking()
{
    QFETCH(QString, scenario);
    QFETCH(QString, line);

    JoinWorld f;
    QVERIFY(f.signIn());
    // Every other scenario has its map, so that a missing map cannot be what stops it.
    if (scenario != u"no map"_s)
        f.addMap(u"wil.mmp"_s);
    // The installed GTA2 is 10.5 and no 10.3.exe lies beside it, so code 1 asks for a version that
    // is not at hand. Code "?" gives a version the lobby cannot name.
    const QString code = scenario == u"version"_s ? u"1"_s : scenario == u"unknown version"_s ? u"?"_s : u"2"_s;
    const QString locked = scenario == u"cancelled"_s || scenario == u"empty password"_s ? u"Y"_s : u"N"_s;
    f.announce(code, locked);
    // Only this scenario queues an answer, an empty one. "cancelled" leaves the queue empty, and
    // both must end silently with nothing sent.
    if (scenario == u"empty password"_s)
        f.harness.prompter.passwordAnswers.enqueue(QString());
    if (scenario == u"own"_s) {
        f.notice(u"Tester"_s, kChannel, u"LB2SI-N wil.mmpBig city/1.491/-/-/"_s);
        // Drops the lines shown so far, so that the check further down sees only what the click
        // itself caused.
        f.takeShown();
        f.lobby().gameJoin().onGameClicked(f.lobby().games().rowOf(u"Tester"_s));
    } else {
        // The second announcement puts the row back after the PART, so there is still something to
        // click although Host has left.
        if (scenario == u"offline"_s) {
            // Gone from the channel, with its row still listed (a notice that arrived after it left).
            f.receive(u":Host!u@h PART #gta2lb"_s);
            f.announce();
        }
        f.gta2->running = scenario == u"running"_s;
        f.takeShown();
        f.click();
    }
    QCOMPARE(f.takeSent(), QStringList());
    const QStringList shown = f.takeShown();
    if (line.isEmpty())
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'\n')));
    else
        QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &s) { return s.startsWith(line); }), qPrintable(shown.join(u'\n')));
    // The refused click also takes the stale row out of the list.
    if (scenario == u"offline"_s)
        QCOMPARE(f.lobby().games().rowOf(u"Host"_s), -1);
    if (scenario == u"version"_s)
        QVERIFY(shown.contains(u"Black|You should get the GTA2 patch pack from "_s + sessionSetting(f.lobby().settings(), SessionSetting::HelpSite)
                               + u" or ask the host to use a different version."_s));
}

// A map name from another player becomes a path only when it is a plain "*.mmp" name.
void GameJoinTest::hostileMapNamesStopTheJoin_data()
{
    QTest::addColumn<QString>("mmp");
    QTest::newRow("parent folder") << u"../../evil.mmp"_s;
    QTest::newRow("folder") << u"sub/evil.mmp"_s;
    QTest::newRow("backslash") << uR"(..\evil.mmp)"_s;
    QTest::newRow("drive") << u"C:evil.mmp"_s;
    QTest::newRow("device") << u"con.mmp"_s;
    QTest::newRow("not a map") << u"evil.exe"_s;
}

void GameJoinTest::hostileMapNamesStopTheJoin()
{
    QFETCH(QString, mmp);

    JoinWorld f;
    QVERIFY(f.signIn());
    // The row goes straight into the list instead of through a notice, so it is the join's own
    // check of the name that is tested, not the parsing of announcements.
    GameEntry row;
    row.host = u"Host"_s;
    row.locked = u"N"_s;
    // The version matches and the game is neither locked nor on Hamachi, which leaves the map name
    // as the only reason to refuse.
    row.version = f.lobby().gta2().versionLabel();
    row.mapDescription = u"Trap"_s;
    row.mmpFile = mmp;
    row.hamachi = u"-"_s;
    row.comment = u"-"_s;
    QVERIFY(f.lobby().games().upsertGame(row));
    // Taken before the click and compared afterwards: a refused name must not add or remove
    // anything at the top of the GTA2 folder.
    const QStringList before = QDir(f.harness.gta2Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    f.takeShown();
    f.click();

    QCOMPARE(f.takeSent(), QStringList());
    const QStringList shown = f.takeShown();
    QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [](const QString &s) { return s.startsWith(u"Red|This game's map file name \""_s); }),
             qPrintable(shown.join(u'\n')));
    QCOMPARE(QDir(f.harness.gta2Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The name must not be remembered as the chosen map either, since that is what a later start
    // would use.
    QCOMPARE(f.lobby().gta2().selectedMapFile(), QString());
}

// The checks passed, the host is asked: with the request, or with the password of a locked game.
void GameJoinTest::asksTheHost_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QStringList>("dataAfter"); // the map files in "data" afterwards

    QTest::newRow("open game") << u"open"_s << u"NOTICE Host :1.491J"_s << QStringList{u"wil.mmp"_s};
    QTest::newRow("locked game") << u"locked"_s << u"NOTICE Host P=s3cret"_s << QStringList{u"wil.mmp"_s};
    QTest::newRow("10.3 with its copy") << u"switch"_s << u"NOTICE Host :1.491J"_s << QStringList{u"wil.mmp"_s};
    QTest::newRow("map only parked") << u"parked"_s << u"NOTICE Host :1.491J"_s << QStringList{u"wil.mmp"_s};
    // GTA2 finds a map in any case; the host's name for it stays the one GTA2 is given.
    QTest::newRow("map in another case") << u"case"_s << u"NOTICE Host :1.491J"_s << QStringList{u"wil.mmp"_s};
    // The file is copied under its own spelling, "Wil.mmp", while the chosen map keeps the
    // announced "wIL.mmp".
    QTest::newRow("map parked in another case") << u"parked case"_s << u"NOTICE Host :1.491J"_s << QStringList{u"Wil.mmp"_s};
    // "xyz3p.mmp" brings its 2- and 5-player versions along.
    QTest::newRow("player-count versions") << u"variants"_s << u"NOTICE Host :1.491J"_s
                                           << QStringList{u"xyz2p.mmp"_s, u"xyz3p.mmp"_s, u"xyz5.mmp"_s};
}

void GameJoinTest::asksTheHost()
{
    QFETCH(QString, scenario);
    QFETCH(QString, sent);
    QFETCH(QStringList, dataAfter);

    JoinWorld f;
    QVERIFY(f.signIn());
    QString mmp = u"wil.mmp"_s;
    if (scenario == u"parked"_s) {
        f.addMap(u"tempMMP/wil.mmp"_s);
    } else if (scenario == u"case"_s) {
        mmp = u"WIL.MMP"_s;
        f.addMap(u"wil.mmp"_s);
    } else if (scenario == u"parked case"_s) {
        mmp = u"wIL.mmp"_s;
        f.addMap(u"tempMMP/Wil.mmp"_s);
    } else if (scenario == u"variants"_s) {
        mmp = u"xyz3p.mmp"_s;
        // One variant is spelt with a "p" after the number and the other without, and both have to
        // be found from the announced "xyz3p.mmp".
        for (const QString &name : {u"xyz3p.mmp"_s, u"xyz2p.mmp"_s, u"xyz5.mmp"_s})
            f.addMap(u"tempMMP/"_s + name);
    } else {
        f.addMap(u"wil.mmp"_s);
    }
    // A copy of another version lies beside gta2.exe and is named after its version. With it, a
    // 10.3 game leads to a switch instead of a refusal.
    if (scenario == u"switch"_s)
        JoinWorld::writeFile(f.harness.gta2Folder() + u"10.3.exe"_s, PeImageBuilder::build(10, 3, 0, 0));
    // The answer must be queued before the click, as the password is asked for while the click is
    // handled.
    if (scenario == u"locked"_s)
        f.harness.prompter.passwordAnswers.enqueue(u"s3cret"_s);
    f.announce(scenario == u"switch"_s ? u"1"_s : u"2"_s, scenario == u"locked"_s ? u"Y"_s : u"N"_s, mmp);
    f.takeShown();
    f.click();

    QCOMPARE(f.takeSent(), QStringList{sent});
    // QDir::Files leaves out the tempMMP folder, so only maps directly in "data" count, sorted by
    // name to match the expected list.
    QCOMPARE(QDir(f.data()).entryList({u"*.mmp"_s}, QDir::Files, QDir::Name), dataAfter);
    // The announced spelling is kept even where the file on disk differs: for "case" this is
    // "WIL.MMP" beside a file called "wil.mmp".
    QCOMPARE(f.lobby().gta2().selectedMapFile(), mmp);
    QCOMPARE(f.lobby().joinLaunch().comment(), u"fun"_s);
    if (scenario == u"switch"_s)
        QCOMPARE(f.lobby().gta2().versionLabel(), u"10.3"_s);
    if (scenario == u"variants"_s) {
        const QStringList shown = f.takeShown();
        QVERIFY2(shown.contains(u"Olive|Copied "_s + f.data() + u"tempMMP/xyz2p.mmp to "_s + f.data() + u"xyz2p.mmp"_s), qPrintable(shown.join(u'\n')));
    }
}

void GameJoinTest::aSecondClickIsIgnored()
{
    JoinWorld f;
    QVERIFY(f.signIn());
    f.addMap(u"wil.mmp"_s);
    f.announce();
    // The first click sends the request and locks the games list. No grant arrives in this test,
    // so the lock is still on at the second click, which must send nothing more.
    f.click();
    f.click();
    QCOMPARE(f.takeSent(), QStringList{u"NOTICE Host :1.491J"_s});
    QVERIFY(f.lobby().status().isGamesListLocked());
}

// After the grant: the WHO, then GTA2's settings for the host's address and GTA2 (or the add-on) started.
void GameJoinTest::theGrantStartsGta2_data()
{
    QTest::addColumn<QString>("whoHost");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("addOn");
    QTest::addColumn<QString>("address");
    // "%1" stands for the GTA2 folder, known only at run time. In the comment argument each quote
    // gets a backslash, and a backslash at the very end is doubled so that it does not escape the
    // closing quote; backslashes elsewhere stay single.
    QTest::addColumn<QString>("parameters");

    QTest::newRow("GTA2 directly") << u"203.0.113.9"_s << u"fun"_s << false << u"203.0.113.9"_s << u"-n"_s;
    QTest::newRow("the add-on") << u"203.0.113.9"_s << u"fun"_s << true << u"203.0.113.9"_s << u"-J \"fun\" \"Z:%1\""_s;
    // The comment is the host's text: it reaches the add-on as one argument, whatever it holds.
    QTest::newRow("the add-on, a hostile comment") << u"203.0.113.9"_s << uR"(say "hi" C:\x\ -C %PATH% Grüße\)"_s << true << u"203.0.113.9"_s
                                                   << uR"(-J "say \"hi\" C:\x\ -C %PATH% Grüße\\" "Z:%1")"_s;
    QTest::newRow("the add-on, no comment") << u"203.0.113.9"_s << u"-"_s << true << u"203.0.113.9"_s << u"-J \"-\" \"Z:%1\""_s;
    // The WHO reply names the guest's own external host, "h". The address is then left empty,
    // which makes GTA2 search the local network.
    QTest::newRow("same external host") << u"h"_s << u"fun"_s << false << u""_s << u"-n"_s;
}

void GameJoinTest::theGrantStartsGta2()
{
    QFETCH(QString, whoHost);
    QFETCH(QString, comment);
    QFETCH(bool, addOn);
    QFETCH(QString, address);
    QFETCH(QString, parameters);

    JoinWorld f;
    QVERIFY(f.signIn());
    f.addMap(u"wil.mmp"_s);
    // The add-on is used when its program is in the home folder and the setting is on, so these
    // rows provide both.
    if (addOn) {
        JoinWorld::writeFile(f.harness.homeFolder() + u"netpanel.exe"_s, "MZ");
        f.lobby().settings().record().netPanelEnabled = 1;
    }
    f.announce(u"2"_s, u"N"_s, u"wil.mmp"_s, u"-"_s, comment);
    f.click();
    QCOMPARE(f.takeSent(), QStringList{u"NOTICE Host :1.491J"_s});
    // Switched on by hand first, so that the last check proves the join switched it off.
    f.lobby().controls().setCreateGameEnabled(true);
    // "AG" sent to Tester is the host's grant. The lobby answers with a WHO, because it needs the
    // host's address before it can start GTA2.
    f.notice(u"Host"_s, u"Tester"_s, u"AG"_s);
    QCOMPARE(f.takeSent(), QStringList{u"WHO Host"_s});
    // The field after "hu" is the host's address, the one that must end up in GTA2's settings.
    f.receive(u":s 352 Tester #gta2lb hu "_s + whoHost + u" s Host H :0 GTA2LB1491 R2 SI"_s);

    QCOMPARE(f.harness.shell->opened.size(), 1);
    const ShellLauncher::Request started = f.harness.shell->opened.constFirst();
    // The folder ends with a slash, which is cut off because the argument holds the folder without
    // one.
    QString folder = f.harness.gta2Folder();
    folder.chop(1);
    QCOMPARE(started.file, addOn ? f.harness.homeFolder() + u"netpanel.exe"_s : f.harness.gta2Folder() + u"gta2.exe"_s);
    // Slashes become backslashes behind "Z:", the drive Wine maps to the root by default, so
    // "/tmp/GTA2" is expected as "Z:\tmp\GTA2".
    QCOMPARE(started.parameters, parameters.contains(u"%1"_s) ? QString(parameters).replace(u"%1"_s, folder.replace(u'/', u'\\')) : parameters);
    const auto stored = f.harness.gta2Registry->read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), u"TCPIPAddrStringd"_s);
    // For a local-network search the value may be missing or hold the bytes of an empty address;
    // any other content would send GTA2 to a fixed host.
    if (address.isEmpty())
        QVERIFY(!stored || stored->data.toByteArray() == Gta2NetworkSettings::addressBytes(QString()));
    else
        QCOMPARE(stored ? stored->data.toByteArray() : QByteArray(), Gta2NetworkSettings::addressBytes(address));
    QVERIFY(!f.lobby().controls().createGameEnabled());
}

QTEST_GUILESS_MAIN(GameJoinTest)
#include "tst_game_join.moc"
