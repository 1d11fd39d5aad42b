// Hosting end to end: a lobby on the real IRC network hosts with GTA2 (the stand-in) under real Wine,
// a second lobby sees the game with every cell, sees the map the host picks in GTA2's network
// window, and sees the game go when GTA2 ends. Once with GTA2 started directly ("-n" and Alt+C
// pressed by the lobby), once through the add-on ("-C" and the comment as one argument). The host
// uses the windows: Create Game, a click on the map, the comment typed, Enter.
#include "standin_record_file.h"
#include "wine_lobbies.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/host_window_finder.h"
#include "net/probe_gta2.h"
#include "protocol/games_list.h"
#include "protocol/lobby_version.h"
#include "protocol/map_watcher.h"
#include "settings/lobby_settings_store.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;
const QString kTitle = u"Network GTA2"_s;

// Map files whose names sort one way by bytes, another without regard to case, and whose
// descriptions sort a third way: only GTA2's own listing gives the right number.
const QList<QPair<QString, QString>> kMaps = {
    {u"Zeta.mmp"_s, u"Alpha town"_s}, {u"alpha.mmp"_s, u"Zulu"_s}, {u"_under.mmp"_s, u"Mike"_s},
    {u"10x.mmp"_s, u"Bravo"_s},        {u"2x.mmp"_s, u"Echo"_s},     {u"Mid.mmp"_s, u"Charlie"_s},
};

// QTest::keyClicks knows only ASCII keys; a key press with a text types anything.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class HostingUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostedGameReachesTheChannel_data();
    void hostedGameReachesTheChannel();
    void gta2EndingAtOnceLeavesNothingWaiting();

private:
    WineEnv::Result driver(const QStringList &arguments);

    WineLobbies m_world;
    int m_run = 0;
};

void HostingUnderWineTest::initTestCase()
{
    if (const QString missing = WineLobbies::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void HostingUnderWineTest::cleanupTestCase()
{
    m_world.stop();
    QVERIFY2(m_world.notices.isEmpty(), qPrintable(m_world.notices.join(u'\n')));
}

WineEnv::Result HostingUnderWineTest::driver(const QStringList &arguments)
{
    return m_world.wine.run(QStringList{WineLobbies::binary(u"standin-driver.exe"_s)} + arguments, kWineTimeoutMs);
}

void HostingUnderWineTest::hostedGameReachesTheChannel_data()
{
    QTest::addColumn<bool>("addOn");
    QTest::addColumn<QString>("comment");

    QTest::newRow("GTA2 directly, Alt+C") << false << u""_s;
    QTest::newRow("the add-on, an awkward comment") << true << uR"(say "hi" C:\x\ -C %PATH% Grüße)"_s;
}

void HostingUnderWineTest::hostedGameReachesTheChannel()
{
    QFETCH(bool, addOn);
    QFETCH(QString, comment);

    const QString run = QString::number(++m_run);
    QList<QPair<QString, QByteArray>> mapFiles;
    for (const auto &[name, description] : kMaps)
        mapFiles.append({name, WineLobbies::mapFile(description)});
    const QString gta2Folder = m_world.makeGta2Folder(u"GTA2 host "_s + run, mapFiles);
    QVERIFY(!gta2Folder.isEmpty());

    LobbyHarness hostHarness;
    m_world.useWine(hostHarness);
    if (addOn) {
        QVERIFY(QFile::copy(WineLobbies::binary(u"netpanel.exe"_s), hostHarness.homeFolder() + u"netpanel.exe"_s));
        QVERIFY(QFile::copy(WineLobbies::binary(u"netpanel.ini"_s), hostHarness.homeFolder() + u"netpanel.ini"_s));
    }
    Lobby &host = hostHarness.create(m_world.network.fastPort(), u"Host"_s + run);
    host.gta2().setFolder(gta2Folder);
    host.gta2().refreshVersion();
    host.settings().record().netPanelEnabled = addOn ? 1 : 0;
    host.player().setCountryCode(u"SI"_s);
    host.probe().setHostPort(0);
    host.probe().setEnumerationPort(m_world.enumerationPort);
    host.probe().setTickInterval(300);
    host.mapWatcher().setTickInterval(300);
    host.mapWatcher().start();
    QVERIFY(WineLobbies::logIn(hostHarness));

    LobbyHarness guestHarness;
    Lobby &guest = guestHarness.create(m_world.network.fastPort(), u"Guest"_s + run);
    QVERIFY(WineLobbies::logIn(guestHarness));

    // Create Game, the map "Bravo" clicked, the comment typed, Enter for the default button.
    MainWindow hostWindow(host.face());
    hostWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hostWindow));
    QTRY_VERIFY(hostWindow.findChild<QPushButton *>(u"cmdHost"_s)->isEnabled());
    QTest::mouseClick(hostWindow.findChild<QPushButton *>(u"cmdHost"_s), Qt::LeftButton);
    auto *createGameWindow = hostWindow.findChild<CreateGameWindow *>();
    QVERIFY(createGameWindow);
    QTRY_VERIFY(createGameWindow->isVisible());
    auto *maps = createGameWindow->findChild<QTreeWidget *>(u"lvMaps"_s);
    const QList<QTreeWidgetItem *> bravo = maps->findItems(u"Bravo"_s, Qt::MatchExactly, 0);
    QCOMPARE(bravo.size(), 1);
    maps->scrollToItem(bravo.constFirst());
    QTest::mouseClick(maps->viewport(), Qt::LeftButton, {}, maps->visualItemRect(bravo.constFirst()).center());
    auto *commentBox = createGameWindow->findChild<QLineEdit *>(u"txtComment"_s);
    commentBox->clear();
    typeText(commentBox, comment);
    QCOMPARE(commentBox->text(), comment);
    QTest::keyClick(commentBox, Qt::Key_Return);
    QTRY_VERIFY(!createGameWindow->isVisible());

    // The guest sees the game once GTA2's session answers the probe, with every cell.
    const QString hostNick = u"Host"_s + run;
    GamesList &games = guest.games();
    QTRY_VERIFY_WITH_TIMEOUT(games.rowOf(hostNick) >= 0, 60000);
    const GameEntry &row = games.at(games.rowOf(hostNick));
    const QStringList cells = {row.locked, row.version, row.country, row.mapDescription, row.mmpFile, row.hamachi, row.comment, row.lobbyVersion};
    QCOMPARE(cells, (QStringList{u"N"_s, u"10.5"_s, u"Slovenia - SI"_s, u"Bravo"_s, u"10x.mmp"_s, u"-"_s,
                                 comment.isEmpty() ? u"-"_s : comment, LobbyVersion::text()}));

    // GTA2 opened on the map chosen in the lobby: its own number for it, read from the 32-bit view.
    QCOMPARE(QString::fromUtf8(driver({u"text"_s, kTitle, u"1054"_s}).output).trimmed(), u"Bravo"_s);
    QCOMPARE(recordedValue(gta2Folder + u"standin-record.txt"_s, u"create_pressed"_s), u"1"_s);
    if (addOn) {
        const WineEnv::Result banner = m_world.wine.run({WineLobbies::binary(u"netpanel-probe.exe"_s), u"banner"_s, kTitle}, kWineTimeoutMs);
        QVERIFY2(QString::fromUtf8(banner.output).split(u'\n').contains(u"item.101="_s + comment + u'\r')
                     || QString::fromUtf8(banner.output).split(u'\n').contains(u"item.101="_s + comment),
                 banner.output.constData());
    }
    QVERIFY(!host.hostWindowFinder().isRunning());

    // The host picks another map in GTA2's network window.
    const QStringList gta2Maps = QString::fromUtf8(driver({u"maps"_s, kTitle}).output).split(u'\n', Qt::SkipEmptyParts);
    int echo = -1;
    for (int i = 0; i < gta2Maps.size(); ++i)
        if (gta2Maps.at(i).trimmed() == u"Echo"_s)
            echo = i;
    QVERIFY2(echo >= 0, qPrintable(gta2Maps.join(u'|')));
    QCOMPARE(driver({u"select-map"_s, kTitle, QString::number(echo)}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(games.rowOf(hostNick) >= 0 ? games.at(games.rowOf(hostNick)).mmpFile : QString(), u"2x.mmp"_s, 20000);
    QCOMPARE(games.at(games.rowOf(hostNick)).mapDescription, u"Echo"_s);

    // GTA2 ends: the probe hears nothing more and the game goes.
    QCOMPARE(driver({u"close"_s, kTitle}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(games.rowOf(hostNick) < 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(recordedValue(gta2Folder + u"standin-record.txt"_s, u"closed"_s) != QString(), kWineTimeoutMs);
}

// GTA2 ends as soon as it starts: the lobby stops looking for its window with one line and announces
// nothing, and the next launch works as usual.
void HostingUnderWineTest::gta2EndingAtOnceLeavesNothingWaiting()
{
    const QString run = QString::number(++m_run);
    const QString gta2Folder = m_world.makeGta2Folder(u"GTA2 crash "_s + run, {{u"10x.mmp"_s, WineLobbies::mapFile(u"Bravo"_s)}});
    QVERIFY(!gta2Folder.isEmpty());
    const QString exitAtOnce = gta2Folder + u"standin-exit-at-once"_s;
    QVERIFY(QFile(exitAtOnce).open(QIODevice::WriteOnly));

    LobbyHarness hostHarness;
    m_world.useWine(hostHarness);
    const QString hostNick = u"Host"_s + run;
    Lobby &host = hostHarness.create(m_world.network.fastPort(), hostNick);
    host.gta2().setFolder(gta2Folder);
    host.gta2().refreshVersion();
    host.probe().setHostPort(0);
    host.probe().setEnumerationPort(m_world.enumerationPort);
    host.probe().setTickInterval(300);
    host.hostWindowFinder().setTickInterval(100);
    QVERIFY(WineLobbies::logIn(hostHarness));
    LobbyHarness guestHarness;
    Lobby &guest = guestHarness.create(m_world.network.fastPort(), u"Guest"_s + run);
    QVERIFY(WineLobbies::logIn(guestHarness));

    CreateGame &createGame = host.createGame();
    // Create Game goes on once Wine answers.
    QSignalSpy shown(&createGame, &CreateGame::showRequested);
    const auto launch = [&] {
        shown.clear();
        createGame.open();
        if (shown.isEmpty() && !shown.wait(kWineTimeoutMs))
            return false;
        createGame.launch(HostEntries(), 0, createGame.versionChoices().at(createGame.initialVersion()));
        return true;
    };
    QVERIFY(launch());
    const QString record = gta2Folder + u"standin-record.txt"_s;
    QTRY_COMPARE_WITH_TIMEOUT(recordedValue(record, u"exited"_s), u"at once"_s, kWineTimeoutMs);
    const QString gaveUp = u"GTA2's network window did not appear, so your game was not created.  Launch it again from Create Game."_s;
    QVERIFY(hostHarness.waitForChat(gaveUp, kWineTimeoutMs));
    QVERIFY(!host.hostWindowFinder().isRunning());
    QCOMPARE(hostHarness.chatTexts().count(gaveUp), 1);
    QCOMPARE(guest.games().rowOf(hostNick), -1);

    // GTA2 starts properly the next time: its create button is pressed and the game announced.
    QVERIFY(QFile::remove(exitAtOnce));
    QVERIFY(QFile::remove(record));
    QVERIFY(launch());
    QTRY_VERIFY_WITH_TIMEOUT(guest.games().rowOf(hostNick) >= 0, 60000);
    QCOMPARE(recordedValue(record, u"create_pressed"_s), u"1"_s);
    QCOMPARE(driver({u"close"_s, kTitle}).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(recordedValue(record, u"closed"_s) != QString(), kWineTimeoutMs);
}

QTEST_MAIN(HostingUnderWineTest)
#include "tst_hosting_under_wine.moc"
