// A host launch under real Wine while the lobby's Wine helper misbehaves: killed in the middle of
// starting GTA2, silent for seconds while the lobby looks for GTA2's network window, still starting
// when the player clicks, or busy when the lobby closes. The window's event loop goes on throughout,
// and nothing is given up for the run.
#include "standin_record_file.h"
#include "wine_lobbies.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/host_window_finder.h"
#include "net/probe_gta2.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 30000;
const QString kTitle = u"Network GTA2"_s;

// The lateness of a timer that should fire every 20 ms: how long the event loop stood still at most.
class LoopWatch {
public:
    LoopWatch()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = qMax(m_longest, m_clock.restart() - 20);
        });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestStallMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

} // namespace

class WineHelperFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void killedWhileStartingGta2();
    void silentWhileLookingForTheWindow();
    void clickWhileWineStarts();
    void closedDuringARequest();

private:
    // A lobby that reaches Wine through a helper of its own, with a GTA2 folder holding one map.
    Lobby &makeHost(LobbyHarness &harness, const std::shared_ptr<WineHelperClient> &helper);
    std::shared_ptr<WineHelperClient> ownHelper(int requestTimeoutMs = 2000);
    // The helper sleeps `ms` on its next request starting with `command`.
    void stallNext(const QByteArray &command, int ms);
    bool stallTaken() const { return !QFile::exists(m_stallFile); }
    // The processes of the test's prefix running the helper; `kill` ends them first.
    int helpers(bool kill = false) const;
    bool openCreateGame(CreateGame &createGame);
    void launch(CreateGame &createGame);
    // A host launch whose helper is held up starting GTA2 (20 s); false when it did not get there.
    bool launchUntilGta2IsStarting(CreateGame &createGame);
    void closeGta2(const QString &gta2Folder);

    WineLobbies m_world;
    QString m_stallFile;
    QString m_gta2Folder;
    QStringList m_progress;
    int m_run = 0;
};

void WineHelperFaultsTest::initTestCase()
{
    if (const QString missing = WineLobbies::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    m_stallFile = m_world.wine.root() + u"/helper-stall.txt"_s;
    // The lobbies' own helpers look for it; it is named as Wine names it.
    m_world.helperOptions.environment.insert(u"LOBBY_WINE_HELPER_STALL_FILE"_s, u"Z:"_s + QString(m_stallFile).replace(u'/', u'\\'));
}

void WineHelperFaultsTest::cleanupTestCase()
{
    m_world.stop();
    QVERIFY2(m_world.notices.isEmpty(), qPrintable(m_world.notices.join(u'\n')));
}

std::shared_ptr<WineHelperClient> WineHelperFaultsTest::ownHelper(int requestTimeoutMs)
{
    WineHelperClient::Options options = m_world.helperOptions;
    options.requestTimeoutMs = requestTimeoutMs;
    options.progress = [this](const QString &line) { m_progress << line; };
    return std::make_shared<WineHelperClient>(std::move(options));
}

Lobby &WineHelperFaultsTest::makeHost(LobbyHarness &harness, const std::shared_ptr<WineHelperClient> &helper)
{
    m_gta2Folder = m_world.makeGta2Folder(u"GTA2 faults "_s + QString::number(++m_run), {{u"10x.mmp"_s, WineLobbies::mapFile(u"Bravo"_s)}});
    m_world.useWine(harness, helper);
    Lobby &host = harness.create(m_world.network.fastPort(), u"Host"_s + QString::number(m_run));
    host.gta2().setFolder(m_gta2Folder);
    host.gta2().refreshVersion();
    host.probe().setHostPort(0);
    host.probe().setEnumerationPort(m_world.enumerationPort);
    host.hostWindowFinder().setTickInterval(200);
    return host;
}

void WineHelperFaultsTest::stallNext(const QByteArray &command, int ms)
{
    QFile file(m_stallFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(command + ' ' + QByteArray::number(ms));
}

int WineHelperFaultsTest::helpers(bool kill) const
{
    const QByteArray prefix = "WINEPREFIX=" + m_world.wine.environment().value(u"WINEPREFIX"_s).toUtf8();
    int found = 0;
    QDirIterator processes(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        bool isNumber = false;
        const int pid = processes.fileName().toInt(&isNumber);
        QFile command(folder + u"/cmdline"_s);
        QFile environment(folder + u"/environ"_s);
        if (!isNumber || !command.open(QIODevice::ReadOnly) || !environment.open(QIODevice::ReadOnly))
            continue;
        if (!command.readAll().contains("lobby-wine-helper.exe") || !environment.readAll().split('\0').contains(prefix))
            continue;
        ++found;
        if (kill)
            ::kill(pid, SIGKILL);
    }
    return found;
}

bool WineHelperFaultsTest::openCreateGame(CreateGame &createGame)
{
    QSignalSpy shown(&createGame, &CreateGame::showRequested);
    createGame.open();
    return !shown.isEmpty() || shown.wait(kWineTimeoutMs);
}

void WineHelperFaultsTest::launch(CreateGame &createGame)
{
    createGame.launch(HostEntries(), 0, createGame.versionChoices().at(createGame.initialVersion()));
}

bool WineHelperFaultsTest::launchUntilGta2IsStarting(CreateGame &createGame)
{
    if (!openCreateGame(createGame))
        return false;
    stallNext("open", 20000);
    launch(createGame);
    return QTest::qWaitFor([this] { return stallTaken(); }, kWineTimeoutMs);
}

void WineHelperFaultsTest::closeGta2(const QString &gta2Folder)
{
    QCOMPARE(m_world.wine.run({WineLobbies::binary(u"standin-driver.exe"_s), u"close"_s, kTitle}, kWineTimeoutMs).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(recordedValue(gta2Folder + u"standin-record.txt"_s, u"closed"_s) != QString(), kWineTimeoutMs);
}

// The helper dies while it starts GTA2: the launch says so, and the next launch starts a new helper
// and hosts as usual.
void WineHelperFaultsTest::killedWhileStartingGta2()
{
    LobbyHarness harness;
    Lobby &host = makeHost(harness, ownHelper());
    CreateGame &createGame = host.createGame();
    QVERIFY(launchUntilGta2IsStarting(createGame));
    QCOMPARE(helpers(true), 1);
    const QString failed = u"Error during host function: Wine could not be reached."_s;
    QVERIFY(QTest::qWaitFor([&] { return harness.chatTexts().filter(failed).size() == 1; }, kWineTimeoutMs));
    QVERIFY(!host.hostWindowFinder().isRunning());

    QVERIFY(openCreateGame(createGame));
    launch(createGame);
    const QString record = m_gta2Folder + u"standin-record.txt"_s;
    QTRY_COMPARE_WITH_TIMEOUT(recordedValue(record, u"create_pressed"_s), u"1"_s, 60000);
    closeGta2(m_gta2Folder);
}

// The helper says nothing for five seconds while the lobby looks for GTA2's network window: the
// window goes on meanwhile, the helper is started again, and the create button is still pressed.
void WineHelperFaultsTest::silentWhileLookingForTheWindow()
{
    LobbyHarness harness;
    Lobby &host = makeHost(harness, ownHelper());
    CreateGame &createGame = host.createGame();
    QVERIFY(openCreateGame(createGame));
    stallNext("findwindow", 5000);
    LoopWatch watch;
    launch(createGame);
    const QString record = m_gta2Folder + u"standin-record.txt"_s;
    QTRY_COMPARE_WITH_TIMEOUT(recordedValue(record, u"create_pressed"_s), u"1"_s, 60000);
    QVERIFY(stallTaken());
    QVERIFY2(watch.longestStallMs() < 1000, qPrintable(QString::number(watch.longestStallMs())));
    QVERIFY(!harness.chatTexts().join(u'\n').contains(u"Wine"_s));
    closeGta2(m_gta2Folder);
}

// Create Game clicked twice while Wine is still starting: one line says what the lobby waits for, and
// the create-game window opens once, when Wine answers.
void WineHelperFaultsTest::clickWhileWineStarts()
{
    LobbyHarness harness;
    const std::shared_ptr<WineHelperClient> helper = ownHelper();
    Lobby &host = makeHost(harness, helper);
    QVERIFY(WineLobbies::logIn(harness));
    // The sign-in may have asked Wine already: the clicks find its helper starting again.
    helpers(true);
    QTRY_VERIFY_WITH_TIMEOUT(!helper->isRunning(), kWineTimeoutMs);
    MainWindow window(host.face());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *createGameButton = window.findChild<QPushButton *>(u"cmdHost"_s);
    QTRY_VERIFY(createGameButton->isEnabled());
    QSignalSpy shown(&host.createGame(), &CreateGame::showRequested);
    m_progress.clear();
    QTest::mouseClick(createGameButton, Qt::LeftButton);
    QTest::mouseClick(createGameButton, Qt::LeftButton);
    QCOMPARE(m_progress, QStringList{u"Waiting for Wine to start..."_s});
    auto *createGameWindow = window.findChild<CreateGameWindow *>();
    QVERIFY(createGameWindow);
    QTRY_VERIFY_WITH_TIMEOUT(createGameWindow->isVisible(), kWineTimeoutMs);
    QTest::qWait(300);
    QCOMPARE(shown.size(), 1);
    createGameWindow->close();
}

// The lobby is closed while the helper is busy starting GTA2: the shutdown does not wait behind it,
// still stores GTA2's network settings, and the lobby ends quickly and leaves no helper behind.
void WineHelperFaultsTest::closedDuringARequest()
{
    auto harness = std::make_unique<LobbyHarness>();
    Lobby &host = makeHost(*harness, ownHelper());
    QVERIFY(launchUntilGta2IsStarting(host.createGame()));
    QCOMPARE(helpers(), 1);
    QSignalSpy finished(&host, &Lobby::finished);
    QElapsedTimer clock;
    clock.start();
    host.shutDown();
    QVERIFY(!finished.isEmpty() || finished.wait(2000));
    QVERIFY(!harness->chatTexts().join(u'\n').contains(u"not written"_s));
    harness.reset();
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(helpers(), 0);
}

QTEST_MAIN(WineHelperFaultsTest)
#include "tst_wine_helper_faults.moc"
