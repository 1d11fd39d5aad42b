// Hosting end to end: a lobby on the real IRC network hosts with GTA2 (the stand-in) under real Wine,
// a second lobby sees the game with every cell, sees the map the host picks in GTA2's network
// window, and sees the game go when GTA2 ends. Once with GTA2 started directly ("-n" and Alt+C
// pressed by the lobby), once through the add-on ("-C" and the comment as one argument). The host
// uses the windows: Create Game, a click on the map, the comment typed, Enter.
#include "fake_process_check.h"
#include "lobby_harness.h"
#include "test_irc_network.h"
#include "standin_record_file.h"
#include "wine_env.h"
#include "wine_helper_options.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/host_window_finder.h"
#include "net/probe_gta2.h"
#include "platform/linux/wine_gta2_registry.h"
#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_map_lister.h"
#include "platform/linux/wine_shell_launcher.h"
#include "platform/linux/wine_window_driver.h"
#include "protocol/games_list.h"
#include "protocol/lobby_version.h"
#include "protocol/map_watcher.h"
#include "settings/lobby_settings_store.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"
#include "irc/irc_session.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;
const QString kTitle = u"Network GTA2"_s;

QString binary(const QString &name)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + u"/bin/"_s + name;
}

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

quint16 freeUdpPort()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress::LocalHost, 0) ? socket.localPort() : 0;
}

} // namespace

class HostingUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void hostedGameReachesTheChannel_data();
    void hostedGameReachesTheChannel();

private:
    QString makeGta2Folder();
    QString recorded(const QString &folder, const QString &key) const;
    WineEnv::Result driver(const QStringList &arguments);
    static bool logIn(LobbyHarness &harness);

    WineEnv m_wine;
    TestIrcNetwork m_network;
    std::shared_ptr<WineHelperClient> m_helper;
    quint16 m_enumerationPort = 0;
    QStringList m_notices;
    int m_run = 0;
};

void HostingUnderWineTest::initTestCase()
{
    if (!QFile::exists(binary(u"lobby-wine-helper.exe"_s)))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
    m_enumerationPort = freeUdpPort();
    QVERIFY(m_enumerationPort);

    WineHelperClient::Options options = wineHelperOptions(m_wine, [this](const QString &line) { m_notices << line; });
    // GTA2 (and the add-on, which starts it) inherit the helper's environment: the stand-in answers
    // DirectPlay's enumeration on a port of this test's own.
    options.environment.insert(u"GTA2_STANDIN_ENUM_PORT"_s, QString::number(m_enumerationPort));
    m_helper = std::make_shared<WineHelperClient>(std::move(options));
}

void HostingUnderWineTest::cleanupTestCase()
{
    m_helper.reset();
    m_wine.stop();
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join(u'\n')));
}

bool HostingUnderWineTest::logIn(LobbyHarness &harness)
{
    harness.lobby().session().signIn();
    return harness.waitForChat(u"Login complete"_s, 15000);
}

WineEnv::Result HostingUnderWineTest::driver(const QStringList &arguments)
{
    return m_wine.run(QStringList{binary(u"standin-driver.exe"_s)} + arguments, kWineTimeoutMs);
}

QString HostingUnderWineTest::makeGta2Folder()
{
    const QString folder = m_wine.root() + u"/GTA2 host "_s + QString::number(++m_run) + u'/';
    if (!QDir().mkpath(folder + u"data"_s) || !QFile::copy(binary(u"gta2-standin/10.5/gta2.exe"_s), folder + u"gta2.exe"_s))
        return {};
    for (const auto &[name, description] : kMaps) {
        QFile file(folder + u"data/"_s + name);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("[MapFiles]\r\nGMPFile = wil.gmp\r\nSTYFile = wil.sty\r\nSCRFile = wil.scr\r\nDescription = " + description.toLatin1() + "\r\n");
    }
    return folder;
}

QString HostingUnderWineTest::recorded(const QString &folder, const QString &key) const
{
    return recordedValue(folder + u"standin-record.txt"_s, key);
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

    const QString gta2Folder = makeGta2Folder();
    QVERIFY(!gta2Folder.isEmpty());
    const QString run = QString::number(m_run);

    LobbyHarness hostHarness;
    hostHarness.realGta2Registry = std::make_unique<WineGta2Registry>(m_helper);
    hostHarness.windowDriver = std::make_unique<WineWindowDriver>(m_helper);
    hostHarness.shellLauncher = std::make_unique<WineShellLauncher>(m_helper);
    hostHarness.mapLister = std::make_unique<WineMapLister>(m_helper);
    if (addOn) {
        QVERIFY(QFile::copy(binary(u"netpanel.exe"_s), hostHarness.homeFolder() + u"netpanel.exe"_s));
        QVERIFY(QFile::copy(binary(u"netpanel.ini"_s), hostHarness.homeFolder() + u"netpanel.ini"_s));
    }
    Lobby &host = hostHarness.create(m_network.fastPort(), u"Host"_s + run);
    host.gta2().setFolder(gta2Folder);
    host.gta2().refreshVersion();
    host.settings().record().NETPANEL = addOn ? 1 : 0;
    host.player().setCountryCode(u"SI"_s);
    host.probe().setHostPort(0);
    host.probe().setEnumerationPort(m_enumerationPort);
    host.probe().setTickInterval(300);
    host.mapWatcher().setTickInterval(300);
    host.mapWatcher().start();
    QVERIFY(logIn(hostHarness));

    LobbyHarness guestHarness;
    Lobby &guest = guestHarness.create(m_network.fastPort(), u"Guest"_s + run);
    QVERIFY(logIn(guestHarness));

    // Create Game, the map "Bravo" clicked, the comment typed, Enter for the default button.
    MainWindow hostWindow(host);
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
    QCOMPARE(recorded(gta2Folder, u"create_pressed"_s), u"1"_s);
    if (addOn) {
        const WineEnv::Result banner = m_wine.run({binary(u"netpanel-probe.exe"_s), u"banner"_s, kTitle}, kWineTimeoutMs);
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
    QTRY_VERIFY_WITH_TIMEOUT(recorded(gta2Folder, u"closed"_s) != QString(), kWineTimeoutMs);
}

QTEST_MAIN(HostingUnderWineTest)
#include "tst_hosting_under_wine.moc"
