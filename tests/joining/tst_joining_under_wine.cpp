// Joining end to end: lobby A hosts a locked game with GTA2 (the stand-in) under real Wine, lobby B
// clicks A's row in its window and types the password into the password box; after A's grant B's
// GTA2 starts with "-n" and reads, from GTA2's settings, A's address as the IRC server reports it.
// The two lobbies connect from different loopback addresses, or from the same one, where GTA2 is
// left to search the local network.
#include "standin_record_file.h"
#include "wine_lobbies.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "net/probe_gta2.h"
#include "platform/linux/wine_window_driver.h"
#include "protocol/games_list.h"
#include "ui/main_window.h"
#include "ui/ui_prompter.h"

#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;
const QString kTitle = u"Network GTA2"_s;
const QString kPassword = u"s3cret"_s;

} // namespace

class JoiningUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void guestJoinsTheHostsGame_data();
    void guestJoinsTheHostsGame();

private:
    WineLobbies m_world;
    int m_run = 0;
};

void JoiningUnderWineTest::initTestCase()
{
    if (const QString missing = WineLobbies::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void JoiningUnderWineTest::cleanupTestCase()
{
    m_world.stop();
    QVERIFY2(m_world.notices.isEmpty(), qPrintable(m_world.notices.join(u'\n')));
}

// Both stand-ins carry the same title; each close ends one of them.
void JoiningUnderWineTest::cleanup()
{
    WineWindowDriver windows(m_world.helper);
    for (int i = 0; i < 4 && windows.findWindow({kTitle}); ++i) {
        m_world.wine.run({WineLobbies::binary(u"standin-driver.exe"_s), u"close"_s, kTitle}, kWineTimeoutMs);
        QTest::qWait(500);
    }
}

void JoiningUnderWineTest::guestJoinsTheHostsGame_data()
{
    QTest::addColumn<QString>("hostAddress");
    QTest::addColumn<QString>("guestAddress");
    QTest::addColumn<QString>("joinAddress"); // what the guest's GTA2 reads

    QTest::newRow("different computers") << u"127.0.0.2"_s << u"127.0.0.3"_s << u"127.0.0.2"_s;
    QTest::newRow("same external host: a local-network search") << u"127.0.0.4"_s << u"127.0.0.4"_s << u""_s;
}

void JoiningUnderWineTest::guestJoinsTheHostsGame()
{
    QFETCH(QString, hostAddress);
    QFETCH(QString, guestAddress);
    QFETCH(QString, joinAddress);
    const QString run = QString::number(++m_run);
    const QList<QPair<QString, QByteArray>> maps = {{u"10x.mmp"_s, WineLobbies::mapFile(u"Bravo"_s)}};
    const QString hostFolder = m_world.makeGta2Folder(u"GTA2 host "_s + run, maps);
    const QString guestFolder = m_world.makeGta2Folder(u"GTA2 guest "_s + run, maps);
    QVERIFY(!hostFolder.isEmpty() && !guestFolder.isEmpty());

    // A hosts a locked game.
    LobbyHarness hostHarness;
    m_world.useWine(hostHarness);
    const QString hostNick = u"Host"_s + run;
    Lobby &host = hostHarness.create(m_world.network.fastPort(), hostNick);
    host.session().setLocalAddress(QHostAddress(hostAddress));
    host.gta2().setFolder(hostFolder);
    host.gta2().refreshVersion();
    host.probe().setHostPort(0);
    host.probe().setEnumerationPort(m_world.enumerationPort);
    host.probe().setTickInterval(300);
    QVERIFY(WineLobbies::logIn(hostHarness));

    // B sees it in its window and asks its questions with the real dialogs.
    UiPrompter dialogs;
    LobbyHarness guestHarness;
    guestHarness.dialogs = &dialogs;
    m_world.useWine(guestHarness);
    Lobby &guest = guestHarness.create(m_world.network.fastPort(), u"Guest"_s + run);
    guest.session().setLocalAddress(QHostAddress(guestAddress));
    guest.gta2().setFolder(guestFolder);
    guest.gta2().refreshVersion();
    MainWindow guestWindow(guest.face());
    dialogs.setParentWidget(&guestWindow);
    guestWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guestWindow));
    QVERIFY(WineLobbies::logIn(guestHarness));

    CreateGame &createGame = host.createGame();
    QSignalSpy shown(&createGame, &CreateGame::showRequested);
    createGame.open();
    // Once Wine answers.
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, 30000);
    HostEntries entries;
    entries.passwordOn = true;
    entries.password = kPassword;
    createGame.launch(entries, 0, createGame.versionChoices().at(createGame.initialVersion()));
    GamesList &games = guest.games();
    QTRY_VERIFY_WITH_TIMEOUT(games.rowOf(hostNick) >= 0, 60000);
    QCOMPARE(games.at(games.rowOf(hostNick)).locked, u"Y"_s);

    // The click, the password typed into its box, Enter.
    QTreeView *view = guestWindow.gamesView();
    const QModelIndex row = view->model()->index(games.rowOf(hostNick), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    QInputDialog *box = nullptr;
    QTRY_VERIFY((box = guestWindow.findChild<QInputDialog *>()) && box->isVisible());
    QCOMPARE(box->windowTitle(), u"Anywhere Lobby - Game is locked"_s);
    QLineEdit *passwordLine = box->findChild<QLineEdit *>();
    QTest::keyClicks(passwordLine, kPassword);
    QTest::keyClick(passwordLine, Qt::Key_Return);

    // The grant, the WHO, then the guest's GTA2 started for the host's address.
    const QString record = guestFolder + u"standin-record.txt"_s;
    QTRY_VERIFY_WITH_TIMEOUT(!recordedValue(record, u"tcpip_address"_s).isNull(), 60000);
    QCOMPARE(recordedValue(record, u"tcpip_address"_s), joinAddress);
    QCOMPARE(recordedValue(record, u"mode"_s), u"network"_s);
    QVERIFY(recordedValue(record, u"command_line"_s).endsWith(u" -n"_s));
    QCOMPARE(guestHarness.chatContains(u"This player has the same external host name as you.  GTA2 will do a LAN search for their game "
                                       "instead of connecting to their external IP."_s),
             joinAddress.isEmpty());
    QVERIFY(guestHarness.chatContains(hostNick + u" is waiting for your client to join"_s));
    // The address is usable, not only well-formed: the guest's GTA2 reaches the host's session there.
    if (!joinAddress.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(recordedValue(record, u"session_hello"_s), u"WELCOME"_s, kWineTimeoutMs);
        QVERIFY(!recordedValue(hostFolder + u"standin-record.txt"_s, u"session_guest"_s).isEmpty());
    }
}

QTEST_MAIN(JoiningUnderWineTest)
#include "tst_joining_under_wine.moc"
