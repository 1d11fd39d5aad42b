// Joining end to end: lobby A hosts a locked game with GTA2 (the stand-in) under real Wine, lobby B
// clicks A's row in its window and types the password into the password box; after A's grant B's
// GTA2 starts with "-n" and reads, from GTA2's settings, A's address as the IRC server reports it.
// The two lobbies connect from different loopback addresses, or from the same one, where GTA2 is
// left to search the local network.
#include "lobby_harness.h"
#include "standin_record_file.h"
#include "test_irc_network.h"
#include "wine_env.h"
#include "wine_helper_options.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "net/probe_gta2.h"
#include "platform/linux/wine_gta2_registry.h"
#include "platform/linux/wine_map_lister.h"
#include "platform/linux/wine_shell_launcher.h"
#include "platform/linux/wine_window_driver.h"
#include "protocol/games_list.h"
#include "ui/main_window.h"
#include "ui/ui_prompter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTreeView>
#include <QUdpSocket>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;
const QString kTitle = u"Network GTA2"_s;
const QString kPassword = u"s3cret"_s;

QString binary(const QString &name)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + u"/bin/"_s + name;
}

quint16 freeTcpPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::Any, 0) ? server.serverPort() : 0;
}

quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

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
    QString makeGta2Folder(const QString &who);
    void useWine(LobbyHarness &harness);
    static bool logIn(LobbyHarness &harness);

    WineEnv m_wine;
    TestIrcNetwork m_network;
    std::shared_ptr<WineHelperClient> m_helper;
    quint16 m_enumerationPort = 0;
    QStringList m_notices;
    int m_run = 0;
};

void JoiningUnderWineTest::initTestCase()
{
    if (!QFile::exists(binary(u"lobby-wine-helper.exe"_s)))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    m_enumerationPort = freeUdpPort();
    WineHelperClient::Options options = wineHelperOptions(m_wine, [this](const QString &line) { m_notices << line; });
    options.environment.insert(u"GTA2_STANDIN_ENUM_PORT"_s, QString::number(m_enumerationPort));
    options.environment.insert(u"GTA2_STANDIN_SESSION_PORT"_s, QString::number(freeTcpPort()));
    m_helper = std::make_shared<WineHelperClient>(std::move(options));
}

void JoiningUnderWineTest::cleanupTestCase()
{
    m_helper.reset();
    m_wine.stop();
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join(u'\n')));
}

// Both stand-ins carry the same title; each close ends one of them.
void JoiningUnderWineTest::cleanup()
{
    WineWindowDriver windows(m_helper);
    for (int i = 0; i < 4 && windows.findWindow({kTitle}); ++i) {
        m_wine.run({binary(u"standin-driver.exe"_s), u"close"_s, kTitle}, kWineTimeoutMs);
        QTest::qWait(500);
    }
}

bool JoiningUnderWineTest::logIn(LobbyHarness &harness)
{
    harness.lobby().session().signIn();
    return harness.waitForChat(u"Login complete"_s, 15000);
}

// A GTA2 folder with the stand-in, one map and the sound banks.
QString JoiningUnderWineTest::makeGta2Folder(const QString &who)
{
    const QString folder = m_wine.root() + u"/GTA2 "_s + who + QString::number(m_run) + u'/';
    if (!QDir().mkpath(folder + u"data/audio"_s) || !QFile::copy(binary(u"gta2-standin/10.5/gta2.exe"_s), folder + u"gta2.exe"_s))
        return {};
    const QList<QPair<QString, QByteArray>> files = {
        {u"data/10x.mmp"_s, "[MapFiles]\r\nGMPFile = wil.gmp\r\nSTYFile = wil.sty\r\nSCRFile = wil.scr\r\nDescription = Bravo\r\n"},
        {u"data/audio/wil.raw"_s, "sound"},
        {u"data/audio/wil.sdt"_s, "bank"},
    };
    for (const auto &[name, bytes] : files) {
        QFile file(folder + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
    }
    return folder;
}

void JoiningUnderWineTest::useWine(LobbyHarness &harness)
{
    harness.realGta2Registry = std::make_unique<WineGta2Registry>(m_helper);
    harness.windowDriver = std::make_unique<WineWindowDriver>(m_helper);
    harness.shellLauncher = std::make_unique<WineShellLauncher>(m_helper);
    harness.mapLister = std::make_unique<WineMapLister>(m_helper);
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
    ++m_run;
    const QString hostFolder = makeGta2Folder(u"host"_s);
    const QString guestFolder = makeGta2Folder(u"guest"_s);
    QVERIFY(!hostFolder.isEmpty() && !guestFolder.isEmpty());

    // A hosts a locked game.
    LobbyHarness hostHarness;
    useWine(hostHarness);
    const QString hostNick = u"Host"_s + QString::number(m_run);
    Lobby &host = hostHarness.create(m_network.fastPort(), hostNick);
    host.session().setLocalAddress(QHostAddress(hostAddress));
    host.gta2().setFolder(hostFolder);
    host.gta2().refreshVersion();
    host.probe().setHostPort(0);
    host.probe().setEnumerationPort(m_enumerationPort);
    host.probe().setTickInterval(300);
    QVERIFY(logIn(hostHarness));

    // B sees it in its window and asks its questions with the real dialogs.
    UiPrompter dialogs;
    LobbyHarness guestHarness;
    guestHarness.dialogs = &dialogs;
    useWine(guestHarness);
    Lobby &guest = guestHarness.create(m_network.fastPort(), u"Guest"_s + QString::number(m_run));
    guest.session().setLocalAddress(QHostAddress(guestAddress));
    guest.gta2().setFolder(guestFolder);
    guest.gta2().refreshVersion();
    MainWindow guestWindow(guest);
    dialogs.setParentWidget(&guestWindow);
    guestWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guestWindow));
    QVERIFY(logIn(guestHarness));

    CreateGame &createGame = host.createGame();
    QSignalSpy shown(&createGame, &CreateGame::showRequested);
    createGame.open();
    QCOMPARE(shown.count(), 1);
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
