// The create-game window's two buttons without the window: what a host launch writes, offers and
// starts, and what the single-player map test writes and starts.
#include "hosting_world.h"
#include "line_in_source.h"

#include "gta2/create_game.h"
#include "gta2/gta2_starter.h"
#include "gta2/host_window_finder.h"
#include "net/probe_gta2.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives CreateGame directly in a HostingWorld and reads back the traces a launch or map test
// leaves: the programs handed to the shell, the registry, the stored settings, the hosted game,
// the chat and the status box. Each test builds its own world, puts any maps and stored settings
// in place, and only then calls open(), whose list and version choices feed launch() or
// testSinglePlayer(). Rows passed to those two count from 0 in the list's order, with -1 for no
// selection. The refusal tests also check that the shell was asked for nothing.
const QString kDebugKey = u"software\\dma design ltd\\gta2\\Debug\\"_s;

// Sets only the comment, so the password and Hamachi entries keep their defaults.
HostEntries entries(const QString &comment = {})
{
    HostEntries e;
    e.comment = comment;
    return e;
}

// Returns a marker for an absent value, so a value that was never written can't be mistaken for
// one written as an empty string.
QString debugValue(HostingWorld &world, const QString &name)
{
    const auto value = world.harness.gta2Registry->read(RegRoot::LocalMachine, kDebugKey, name);
    return value ? value->data.toString() : u"<missing>"_s;
}

} // namespace

class HostLaunchTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so the two must be renamed together.
    void launchStartsGta2OrTheAddOn_data();
    void launchStartsGta2OrTheAddOn();
    void launchWritesGta2sMapNumber();
    void launchRemembersTheEntries_data();
    void launchRemembersTheEntries();
    void nothingIsWrittenWhileGta2Runs();
    void aTakenProbePortStopsTheLaunch();
    void launchWithoutMapsStillHosts();
    void aMapMustBeSelected_data();
    void aMapMustBeSelected();
    void eachOpeningStartsWithAnEmptyStatusBox();
    void aLaterGta2StartStopsTheSearchForTheHostWindow();
    void aStartThatFailsIsReported_data();
    void aStartThatFailsIsReported();
    void setUpSelectsTheStoredMap_data();
    void setUpSelectsTheStoredMap();
    void singlePlayerTestWritesTheDebugValues();
    void singlePlayerTestStops_data();
    void singlePlayerTestStops();
};

// The add-on gets the comment and the GTA2 folder each as one Windows argument, whatever they hold.
void HostLaunchTest::launchStartsGta2OrTheAddOn_data()
{
    QTest::addColumn<int>("netpanelSetting");
    QTest::addColumn<bool>("netpanelPresent");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("commentArgument"); // empty: GTA2 with "-n"

    QTest::newRow("GTA2 directly") << 0 << false << u""_s << u"gta2.exe"_s << u""_s;
    QTest::newRow("add-on present but off") << 0 << true << u"hi"_s << u"gta2.exe"_s << u""_s;
    // The setting alone isn't enough: without the file the launch falls back to starting GTA2
    // itself with "-n".
    QTest::newRow("add-on on but missing") << 1 << false << u"hi"_s << u"gta2.exe"_s << u""_s;
    QTest::newRow("add-on, no comment") << 1 << true << u""_s << u"netpanel.exe"_s << uR"("-")"_s;
    QTest::newRow("blanks") << 1 << true << u"all welcome here"_s << u"netpanel.exe"_s << uR"("all welcome here")"_s;
    QTest::newRow("quotes") << 1 << true << uR"(say "hi" now)"_s << u"netpanel.exe"_s << uR"("say \"hi\" now")"_s;
    // Backslashes double only in front of a quote. The ones after "C:" and "maps" stay single,
    // while the one right before the quote becomes two, plus a third that escapes the quote
    // itself.
    QTest::newRow("backslashes") << 1 << true << uR"(C:\maps\ \"x)"_s << u"netpanel.exe"_s << uR"("C:\maps\ \\\"x")"_s;
    // A backslash at the end has to be doubled too, or it would escape the closing quote and run
    // the comment into the folder argument.
    QTest::newRow("trailing backslash") << 1 << true << uR"(end\)"_s << u"netpanel.exe"_s << uR"("end\\")"_s;
    QTest::newRow("switch") << 1 << true << u"-C"_s << u"netpanel.exe"_s << uR"("-C")"_s;
    // The text must arrive literally, with no environment variable expanded on the way.
    QTest::newRow("variable") << 1 << true << u"%PATH%"_s << u"netpanel.exe"_s << uR"("%PATH%")"_s;
    QTest::newRow("non-ASCII") << 1 << true << u"Grüße 東京 €"_s << u"netpanel.exe"_s << u"\"Grüße 東京 €\""_s;
}

void HostLaunchTest::launchStartsGta2OrTheAddOn()
{
    QFETCH(int, netpanelSetting);
    QFETCH(bool, netpanelPresent);
    QFETCH(QString, comment);
    QFETCH(QString, program);
    QFETCH(QString, commentArgument);

    HostingWorld world;
    world.addMaps(3);
    world.lobby().settings().record().netPanelEnabled = netpanelSetting;
    // An empty file is enough, since the launch is only checked for which program it picks. The
    // QFile closes at the end of this block, before the window opens.
    if (netpanelPresent) {
        QFile addOn(world.harness.homeFolder() + u"netpanel.exe"_s);
        QVERIFY(addOn.open(QIODevice::WriteOnly));
    }
    world.open();
    // The spy has to exist before launch(), because it counts only signals emitted after it was
    // made.
    QSignalSpy closed(&world.createGame(), &CreateGame::closeRequested);
    world.createGame().launch(entries(comment), 1, world.createGame().versionChoices().constFirst());

    QCOMPARE(closed.count(), 1);
    QCOMPARE(world.harness.shell->opened.size(), 1);
    const ShellLauncher::Request started = world.harness.shell->opened.constFirst();
    QVERIFY2(started.file.endsWith(u"/"_s + program), qPrintable(started.file));
    // The working folder is GTA2's in both cases, even though the add-on's own file lies in the
    // lobby's home folder.
    QCOMPARE(started.folder, world.harness.gta2Folder());
    QCOMPARE(started.verb, u"Open"_s);
    // Builds the expected folder as Wine sees it, with Z: as the drive for the Unix root. The
    // final slash is cut off first, so that no backslash ends up before the closing quote:
    // /tmp/gta2/ becomes "Z:\tmp\gta2".
    QString gta2FolderArgument = u"\"Z:"_s + world.harness.gta2Folder();
    gta2FolderArgument.chop(1);
    gta2FolderArgument = gta2FolderArgument.replace(u'/', u'\\') + u'"';
    QCOMPARE(started.parameters, commentArgument.isEmpty() ? u"-n"_s : u"-C "_s + commentArgument + u' ' + gta2FolderArgument);
    // The add-on presses GTA2's create button itself; the lobby only watches for the window.
    QVERIFY(world.lobby().hostWindowFinder().isRunning());
    // The maps from addMaps() are numbered from 00, so row 1 is "Map 01".
    QVERIFY(world.harness.chatContains(u"hosting game Map 01"_s));
    QCOMPARE(world.lobby().protocol().hostedGame().comment, comment.isEmpty() ? u"-"_s : comment);
    QVERIFY(world.lobby().probe().timerEnabled());
}

// GTA2 numbers its maps in its own listing order, not in the list's order by description.
void HostLaunchTest::launchWritesGta2sMapNumber()
{
    // By description the list reads Alpha, Mike, Zulu, which puts a.mmp in row 2, although it is
    // the first file by name. A launch that passed the row straight on would write 2 to the
    // registry where GTA2 needs 0.
    HostingWorld world;
    world.addMap(u"a.mmp"_s, u"Zulu"_s);
    world.addMap(u"b.mmp"_s, u"Alpha"_s);
    world.addMap(u"c.mmp"_s, u"Mike"_s);
    world.open();
    CreateGame &createGame = world.createGame();
    QCOMPARE(createGame.maps().description(2), u"Zulu"_s);

    createGame.launch(entries(), 2, createGame.versionChoices().constFirst());
    QCOMPARE(world.gta2MapIndex(), std::optional<quint32>(0));
    // The lobby's own setting keeps the list row counted from 1, so row 2 is stored as "3". It is
    // a different number from the one GTA2 reads.
    QCOMPARE(world.lobby().settings().text(Setting::MapIndex), u"3"_s);
    const HostedGame &game = world.lobby().protocol().hostedGame();
    QCOMPARE(game.mapDescription, u"Zulu"_s);
    QCOMPARE(game.mmpFile, u"a.mmp"_s);
    QCOMPARE(game.lastMapIndex, 0);
    QVERIFY(!game.gameAnnounced()); // the probe announces it once GTA2's session answers
}

void HostLaunchTest::launchRemembersTheEntries_data()
{
    QTest::addColumn<bool>("passwordOn");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("locked");

    QTest::newRow("locked") << true << u"s3cret"_s << u"Y"_s;
    // A game counts as locked only when the box is ticked and a password is there; the tick alone
    // gives "N".
    QTest::newRow("ticked without a password") << true << u""_s << u"N"_s;
    // The password is still stored for the next opening, but the hosted game must not carry it.
    QTest::newRow("password not ticked") << false << u"s3cret"_s << u"N"_s;
}

void HostLaunchTest::launchRemembersTheEntries()
{
    QFETCH(bool, passwordOn);
    QFETCH(QString, password);
    QFETCH(QString, locked);

    HostingWorld world;
    world.addMaps(2);
    world.open();
    HostEntries typed;
    typed.passwordOn = passwordOn;
    typed.password = password;
    typed.comment = u"fast games"_s;
    typed.hamachiNetwork = u"net1"_s;
    typed.hamachiPassword = u"hpass"_s;
    world.createGame().launch(typed, 0, world.createGame().versionChoices().constFirst());

    const HostedGame &game = world.lobby().protocol().hostedGame();
    QCOMPARE(game.locked, locked);
    QCOMPARE(game.password, locked == u"Y"_s ? password : QString());
    // The Hamachi entries typed above are saved as settings, yet the game offered to others shows
    // "-" and no Hamachi password.
    QCOMPARE(game.hamachiNetwork, u"-"_s);
    QCOMPARE(game.hamachiPassword, QString());

    LobbySettingsStore &settings = world.lobby().settings();
    QCOMPARE(settings.text(Setting::HostPasswordOn), passwordOn ? u"1"_s : u"0"_s);
    QCOMPARE(settings.text(Setting::Comment), u"fast games"_s);
    QCOMPARE(settings.text(Setting::HamachiNetwork), u"net1"_s);
    // Passwords are kept protected, never as plain text.
    for (const auto &[name, plain] : {std::pair{u"HostPassword"_s, password}, std::pair{u"HamachiPassword"_s, u"hpass"_s}}) {
        // An empty password must leave no stored value at all, so there is nothing to read back or
        // compare.
        if (plain.isEmpty()) {
            QVERIFY(!settings.hasProgramValue(name));
            continue;
        }
        // Two checks belong together here: the protected reader gives back the typed password, and
        // the raw stored text differs from it.
        QCOMPARE(settings.readProtected(name), plain);
        QVERIFY(settings.programText(name) != plain);
    }

    // The next opening restores what was typed.
    world.open();
    QCOMPARE(world.createGame().entries().comment, u"fast games"_s);
    QCOMPARE(world.createGame().entries().passwordOn, passwordOn);
    QCOMPARE(world.createGame().entries().hamachiPassword, u"hpass"_s);
}

void HostLaunchTest::nothingIsWrittenWhileGta2Runs()
{
    HostingWorld world;
    world.addMaps(2);
    world.open();
    // Set after open(), so it is the launch that meets the running GTA2, not the opening of the
    // window.
    world.harness.gta2->running = true;
    QSignalSpy closed(&world.createGame(), &CreateGame::closeRequested);
    world.createGame().launch(entries(u"x"_s), 0, world.createGame().versionChoices().constFirst());

    const QString message = u"GTA2 is already running.  Close GTA2 and the GTA2 network window and try again."_s;
    QVERIFY(world.harness.chatContains(message));
    QVERIFY(world.createGame().status().text().contains(message));
    // The window stays open, so the player can close GTA2 and try again with the entries still
    // there.
    QCOMPARE(closed.count(), 0);
    QVERIFY(world.harness.shell->opened.isEmpty());
    // An empty optional means no map number reached the registry, which differs from number 0, a
    // valid map.
    QVERIFY(!world.gta2MapIndex());
    QVERIFY(!world.lobby().settings().hasProgramValue(u"Comment"_s));
    QVERIFY(!world.lobby().probe().timerEnabled());
}

void HostLaunchTest::aTakenProbePortStopsTheLaunch()
{
    HostingWorld world;
    world.addMaps(2);
    world.open();
    QTcpServer taken;
    // With no port given the system picks a free one. The server holds it until the test ends, so
    // the probe's own attempt to listen there has to fail.
    QVERIFY(taken.listen(QHostAddress::AnyIPv4));
    world.lobby().probe().setHostPort(taken.serverPort());
    world.createGame().launch(entries(), 0, world.createGame().versionChoices().constFirst());

    QVERIFY(world.harness.chatTexts().join(u'\n').contains(u"error while trying to listen on port "_s + QString::number(taken.serverPort())));
    QVERIFY(world.harness.shell->opened.isEmpty());
    QVERIFY(!world.lobby().probe().timerEnabled());
}

void HostLaunchTest::launchWithoutMapsStillHosts()
{
    HostingWorld world;
    world.open();
    QVERIFY(world.harness.chatContains(u"You don't have any MMP files!"_s));
    QCOMPARE(world.createGame().initialRow(), -1);
    QSignalSpy closed(&world.createGame(), &CreateGame::closeRequested);
    // Row -1 is accepted here only because the list is empty. With maps in the list the same row
    // is refused, as aMapMustBeSelected() checks.
    world.createGame().launch(entries(), -1, world.createGame().versionChoices().constFirst());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(world.harness.shell->opened.size(), 1);
    QVERIFY(!world.gta2MapIndex());
}

// No row selected in a list with maps is the player's to fix: a hint, nothing started, nothing
// reported as a failure, and the probe left off.
void HostLaunchTest::aMapMustBeSelected_data()
{
    QTest::addColumn<bool>("singlePlayer");
    QTest::addColumn<QString>("hint");

    QTest::newRow("host") << false << u"Select the map to host first."_s;
    QTest::newRow("map test") << true << u"Select the map to test first."_s;
}

void HostLaunchTest::aMapMustBeSelected()
{
    QFETCH(bool, singlePlayer);
    QFETCH(QString, hint);

    HostingWorld world;
    world.addMaps(2);
    world.open();
    // Drops what the opening wrote to the chat, so the comparison below can demand that the hint
    // is the only line.
    world.harness.chat.clear();
    const QString version = world.createGame().versionChoices().constFirst();
    if (singlePlayer)
        world.createGame().testSinglePlayer(-1, version);
    else
        world.createGame().launch(entries(), -1, version);

    QCOMPARE(world.harness.chatTexts(), QStringList{hint});
    QCOMPARE(world.harness.chat.constFirst().colour, ChatColour::Black);
    QVERIFY(world.createGame().status().text().contains(hint));
    QVERIFY(world.harness.shell->opened.isEmpty());
    QVERIFY(!world.lobby().probe().timerEnabled());
    QVERIFY(!world.lobby().hostWindowFinder().isRunning());
}

// A join reports its map work into the status box while the window is closed; the next opening
// shows only its own story.
void HostLaunchTest::eachOpeningStartsWithAnEmptyStatusBox()
{
    HostingWorld world;
    world.addMaps(2);
    world.open();
    world.createGame().status().addStatus(u"left over from a join"_s);
    world.open();
    QVERIFY(!world.createGame().status().text().contains(u"left over from a join"_s));
    // This notice comes from the second opening itself, which shows that the box was cleared
    // before the new text went in and not after.
    QVERIFY(world.createGame().status().text().contains(u"GTA2 is only able to find the first 100 MMP files"_s));
}

// A host launch whose GTA2 never showed its window leaves the search running; the next GTA2 start,
// a join's or the map test's, must not have its window's create button pressed.
void HostLaunchTest::aLaterGta2StartStopsTheSearchForTheHostWindow()
{
    HostingWorld world;
    world.addMaps(2);
    world.open();
    const QString version = world.createGame().versionChoices().constFirst();
    world.createGame().launch(entries(), 0, version);
    QVERIFY(world.lobby().hostWindowFinder().isRunning());
    // A join starts GTA2 too, so it must end the search left over from the launch above.
    world.lobby().gta2Starter().join(u"203.0.113.9"_s, QString());
    QVERIFY(!world.lobby().hostWindowFinder().isRunning());

    // A second launch is needed because the join has already stopped the search; the map test must
    // be seen stopping a running one.
    world.createGame().launch(entries(), 0, version);
    QVERIFY(world.lobby().hostWindowFinder().isRunning());
    world.createGame().testSinglePlayer(0, version);
    QVERIFY(!world.lobby().hostWindowFinder().isRunning());
}

// The shell refusing to start GTA2 (a missing Wine, a broken file) is told, not taken for a start.
void HostLaunchTest::aStartThatFailsIsReported_data()
{
    QTest::addColumn<bool>("singlePlayer");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    // The %1 is filled with the line number of the failing statement in the named source file,
    // looked up when the test runs.
    QTest::newRow("host") << false << u"lobby/gta2/gta2_starter.cpp"_s << u"Error during host function: no such program, Line: %1"_s;
    QTest::newRow("map test") << true << u"lobby/gta2/create_game.cpp"_s << u"Error during 1 player test: no such program - Line: %1"_s;
}

void HostLaunchTest::aStartThatFailsIsReported()
{
    QFETCH(bool, singlePlayer);
    QFETCH(QString, file);
    QFETCH(QString, message);

    HostingWorld world;
    world.addMaps(2);
    world.open();
    world.harness.shell->failure = u"no such program"_s;
    const QString version = world.createGame().versionChoices().constFirst();
    if (singlePlayer)
        world.createGame().testSinglePlayer(0, version);
    else
        world.createGame().launch(entries(), 0, version);

    // Finds the statement by its text, so the expected number follows edits elsewhere in that
    // file. Rewording the statement itself means changing the text here as well.
    const int line = sourceLine(file, u"Failure(LobbyError(started.reason));"_s);
    QVERIFY(line > 0);
    QVERIFY2(world.harness.chatContains(message.arg(line)), qPrintable(world.harness.chatTexts().join(u'\n')));
    QVERIFY(!world.lobby().hostWindowFinder().isRunning());
}

void HostLaunchTest::setUpSelectsTheStoredMap_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");

    // The setting counts from 1 and the row from 0, so "3" selects row 2 and "12" the last of
    // twelve maps. Anything that gives no row in the list, such as "40", "0" or "x", falls back to
    // row 0.
    QTest::newRow("none stored") << u""_s << 0;
    QTest::newRow("third") << u"3"_s << 2;
    QTest::newRow("last") << u"12"_s << 11;
    QTest::newRow("beyond the list") << u"40"_s << 0;
    QTest::newRow("zero") << u"0"_s << 0;
    QTest::newRow("not a number") << u"x"_s << 0;
}

void HostLaunchTest::setUpSelectsTheStoredMap()
{
    QFETCH(QString, stored);
    QFETCH(int, row);

    HostingWorld world;
    world.addMaps(12);
    if (!stored.isEmpty())
        world.lobby().settings().setText(Setting::MapIndex, stored);
    world.open();
    QCOMPARE(world.createGame().maps().rowCount(), 12);
    QCOMPARE(world.createGame().initialRow(), row);
    // The row is padded to two digits to match the descriptions: row 2 gives "Map 02".
    QCOMPARE(world.createGame().captionFor(row), u"Anywhere Lobby - Create Game - Map %1"_s.arg(row, 2, 10, QLatin1Char('0')));
}

// A map without a "SCRFile" key writes "-" as the script, as its list cell shows.
void HostLaunchTest::singlePlayerTestWritesTheDebugValues()
{
    HostingWorld world;
    world.addMap(u"plain.mmp"_s, u"Plain"_s);
    {
        // The inner block closes the file, so its text is on disk before open() reads the maps.
        QFile noScript(world.dataFolder() + u"noscript.mmp"_s);
        QVERIFY(noScript.open(QIODevice::WriteOnly));
        noScript.write("[MapFiles]\r\nGMPFile = ns.gmp\r\nSTYFile = ns.sty\r\nAuthor = me\r\nDescription = No script\r\n");
    }
    world.open();
    const int row = world.createGame().maps().description(0) == u"No script"_s ? 0 : 1;
    world.createGame().testSinglePlayer(row, world.createGame().versionChoices().constFirst());

    QCOMPARE(debugValue(world, u"mapname"_s), u"ns.gmp"_s);
    QCOMPARE(debugValue(world, u"stylename"_s), u"ns.sty"_s);
    QCOMPARE(debugValue(world, u"scriptName"_s), u"-"_s);
    QCOMPARE(debugValue(world, u"skip_frontend"_s), u"0"_s);
    QCOMPARE(world.lobby().settings().text(Setting::MapIndex), QString::number(row + 1));
    QCOMPARE(world.harness.shell->opened.size(), 1);
    QCOMPARE(world.harness.shell->opened.constFirst().file, world.harness.gta2Folder() + u"gta2.exe"_s);
    // The map test passes no parameters, unlike a host launch, which starts GTA2 with "-n".
    QCOMPARE(world.harness.shell->opened.constFirst().parameters, QString());
}

void HostLaunchTest::singlePlayerTestStops_data()
{
    QTest::addColumn<bool>("withMaps");
    QTest::addColumn<bool>("gta2Running");
    QTest::addColumn<bool>("gta2Present");
    QTest::addColumn<QString>("message");

    QTest::newRow("no maps") << false << false << true << u"No maps found!"_s;
    QTest::newRow("GTA2 running") << true << true << true << u"GTA2 is already open.  I can't open it again."_s;
    // The %1 stands for the GTA2 folder, which is known only once the world exists.
    QTest::newRow("gta2.exe gone") << true << false << false << u"Can't find %1gta2.exe"_s;
}

void HostLaunchTest::singlePlayerTestStops()
{
    QFETCH(bool, withMaps);
    QFETCH(bool, gta2Running);
    QFETCH(bool, gta2Present);
    QFETCH(QString, message);

    HostingWorld world;
    if (withMaps)
        world.addMaps(2);
    world.open();
    // The obstacles appear only after open(), so the refusal has to come from the map test's own
    // checks at the moment it is asked to start.
    world.harness.gta2->running = gta2Running;
    if (!gta2Present)
        QVERIFY(QFile::remove(world.harness.gta2Folder() + u"gta2.exe"_s));
    world.createGame().testSinglePlayer(0, world.createGame().versionChoices().constFirst());
    if (message.contains(u"%1"_s))
        message = message.arg(world.harness.gta2Folder());
    QVERIFY2(world.createGame().status().text().contains(message), qPrintable(world.createGame().status().text()));
    QVERIFY(world.harness.shell->opened.isEmpty());
}

// Runs on a QCoreApplication without a display, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(HostLaunchTest)
#include "tst_host_launch.moc"
