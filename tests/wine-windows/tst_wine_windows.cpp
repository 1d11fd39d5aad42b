// The window driver and the shell launcher under real Wine, on the GTA2 stand-in: the shell starts it
// with parameters in a working folder, the driver finds its network window by any of GTA2's titles,
// brings it forward and presses its create button with Alt+C. Texts and paths with blanks, quotes,
// line ends and letters beyond ASCII cross the helper's line intact, and a request the helper cannot
// read never throws the line out of step.
#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_shell_launcher.h"
#include "platform/linux/wine_window_driver.h"
#include "standin_record_file.h"
#include "wine_env.h"
#include "wine_helper_options.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Upper limit for each wait and each program run here. The polling checks go on as soon as their
// condition holds, so a generous value costs time only when something fails.
constexpr int kWineTimeoutMs = 30000;

const QStringList kNetworkTitles = {u"Network GTA2"_s, u"GTA2 en r\u00e9seau"_s, u"Netzwerk GTA2"_s, u"GTA2 en red"_s,
                                    u"Rete GTA2"_s};

// With LOBBY_BINARY_DIR=/build, "gta2-standin/10.5/gta2.exe" becomes
// /build/bin/gta2-standin/10.5/gta2.exe. An unset variable reads as empty and leaves /bin/...,
// where initTestCase() normally finds no helper and skips the run.
QString binary(const QString &name)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + u"/bin/"_s + name;
}

} // namespace

// One Wine environment and one helper serve the whole run. Qt Test calls the slots in the order
// they are declared, feeds each test from the _data slot of the same name, and calls cleanup()
// after every row.
class TestWineWindows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void startsAndDrivesTheNetworkWindow_data();
    void startsAndDrivesTheNetworkWindow();
    void parametersArriveAsWritten_data();
    void parametersArriveAsWritten();
    void nothingToFindOrOpen();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();

private:
    std::shared_ptr<WineHelperClient> newHelper(const QString &language = {});
    QString newStandin(const QString &folderName);
    QString recorded(const QString &folder, const QString &key) const;

    // Declared before m_helper, so it is also destroyed after it: the helper works inside this
    // environment.
    WineEnv m_wine;
    std::shared_ptr<WineHelperClient> m_helper;
    // Lines reported by every helper made here. A single one fails the run in cleanupTestCase().
    QStringList m_notices;
    int m_run = 0;
};

// The notice callback captures this test object, so a helper must not outlive it. An empty
// language leaves the environment as wineHelperOptions() set it up.
std::shared_ptr<WineHelperClient> TestWineWindows::newHelper(const QString &language)
{
    WineHelperClient::Options options = wineHelperOptions(m_wine, [this](const QString &line) { m_notices << line; });
    // Programs the helper starts inherit its environment: the stand-in's title language.
    if (!language.isEmpty())
        options.environment.insert(u"GTA2_STANDIN_LANGUAGE"_s, language);
    return std::make_shared<WineHelperClient>(std::move(options));
}

// A copy of the stand-in as gta2.exe in a folder of its own; it records beside itself.
QString TestWineWindows::newStandin(const QString &folderName)
{
    const QString folder = m_wine.root() + u'/' + folderName + QString::number(++m_run) + u'/';
    // QFile::copy() does not overwrite, which is one more reason for a fresh folder. On failure
    // the result is empty, and callers must check that before building paths from it.
    if (!QDir().mkpath(folder) || !QFile::copy(binary(u"gta2-standin/10.5/gta2.exe"_s), folder + u"gta2.exe"_s))
        return {};
    return folder;
}

QString TestWineWindows::recorded(const QString &folder, const QString &key) const
{
    return recordedValue(folder + u"standin-record.txt"_s, key);
}

void TestWineWindows::initTestCase()
{
    if (!QFile::exists(binary(u"lobby-wine-helper.exe"_s)))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    // Reached only when Wine has started, because the check above returns from the slot on
    // failure.
    m_helper = newHelper();
}

void TestWineWindows::cleanupTestCase()
{
    // The helper is let go before Wine stops. The notices are read last, so lines reported during
    // the shutdown count as well.
    m_helper.reset();
    m_wine.stop();
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.join(u'\n')));
}

// A network window a failed test left open would be found by the next one.
void TestWineWindows::cleanup()
{
    WineWindowDriver windows(m_helper);
    // Closes at most ten windows, one per round, so a window that keeps coming back cannot hold
    // the run forever.
    for (int i = 0; i < 10; ++i) {
        const auto open = windows.findWindow(kNetworkTitles);
        if (!open)
            return;
        m_wine.run({binary(u"standin-driver.exe"_s), u"close"_s, open->title}, kWineTimeoutMs);
        // Closing takes effect in another process. Without this wait the next round could find the
        // same window again while it is still going away.
        QVERIFY(QTest::qWaitFor([&] { return !windows.findWindow({open->title}); }, kWineTimeoutMs));
    }
}

void TestWineWindows::startsAndDrivesTheNetworkWindow_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("English") << u"e"_s << u"Network GTA2"_s;
    QTest::newRow("French, beyond ASCII") << u"f"_s << u"GTA2 en r\u00e9seau"_s;
    // This title stands last in kNetworkTitles, so the row passes only if the search goes beyond
    // the first four.
    QTest::newRow("Italian, the last title") << u"i"_s << u"Rete GTA2"_s;
}

void TestWineWindows::startsAndDrivesTheNetworkWindow()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    const auto helper = newHelper(language);
    WineShellLauncher shell(helper);
    WineWindowDriver windows(helper);

    // The program in one folder, the working folder (with two maps) in another.
    const QString program = newStandin(u"GTA2 \u00e9xe "_s);
    QVERIFY(!program.isEmpty());
    // newStandin() has just raised m_run, so both folders of a row carry the same number. Calling
    // it later would pair this folder with the previous number.
    const QString work = m_wine.root() + u"/work d\u00e9j\u00e0 "_s + QString::number(m_run) + u'/';
    QVERIFY(QDir().mkpath(work + u"data"_s));
    for (const QString &map : {u"a.mmp"_s, u"b.mmp"_s}) {
        QFile file(work + u"data/"_s + map);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MapFiles]\r\nGMPFile = x.gmp\r\nSTYFile = x.sty\r\nSCRFile = x.scr\r\nDescription = " + map.toLatin1() + "\r\n");
    }
    // Makes sure that the window found later comes from this start and is not a leftover.
    QVERIFY(!windows.findWindow(kNetworkTitles));

    const ActionResult opened = shell.open({u"Open"_s, program + u"gta2.exe"_s, u"-n"_s, work, ShellLauncher::ShowMode::Normal});
    QVERIFY2(opened.ok, qPrintable(opened.reason));
    std::optional<WindowDriver::Window> found;
    // The lambda stores each search result in found, so the window that ended the wait is still
    // there for the steps below.
    QVERIFY(QTest::qWaitFor([&] { return (found = windows.findWindow(kNetworkTitles)).has_value(); }, kWineTimeoutMs));
    QCOMPARE(found->title, title);
    QCOMPARE(recorded(program, u"maps"_s), u"2"_s);
    // Only the end is compared, because the program's own path comes first in the command line.
    QVERIFY2(recorded(program, u"command_line"_s).endsWith(u" -n"_s), qPrintable(recorded(program, u"command_line"_s)));

    const ActionResult front = windows.bringToFront(*found);
    QVERIFY2(front.ok, qPrintable(front.reason));
    const ActionResult typed = windows.sendAltC(*found);
    QVERIFY2(typed.ok, qPrintable(typed.reason));
    QTRY_COMPARE_WITH_TIMEOUT(recorded(program, u"create_pressed"_s), u"1"_s, kWineTimeoutMs);

    const WineEnv::Result closed = m_wine.run({binary(u"standin-driver.exe"_s), u"close"_s, title}, kWineTimeoutMs);
    QCOMPARE(closed.exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(program, u"closed"_s), u"1"_s, kWineTimeoutMs);
    // A window that has gone is reported, not typed into.
    QVERIFY(QTest::qWaitFor([&] { return !windows.findWindow({title}); }, kWineTimeoutMs));
    // found still holds the old handle. The driver has to refuse it, and the check below makes
    // sure that such a refusal does not count as a lost helper.
    QVERIFY(!windows.sendAltC(*found).ok);
    QVERIFY(!helper->unavailable());
}

void TestWineWindows::parametersArriveAsWritten_data()
{
    QTest::addColumn<QString>("parameters");
    // After C++ escaping, the last word is a\"b, with a backslash before the quote.
    QTest::newRow("blanks and quotes") << u"-x \"two words\" 'single' a\\\"b"_s;
    QTest::newRow("beyond ASCII") << u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600"_s;
    // "bad" and "none" are also answers of the helper, and the tab is white space inside the text.
    // None of this may be taken for protocol.
    QTest::newRow("protocol words") << u"ok 1 bad error\tnone"_s;
}

// Without "-n" the stand-in records its command line and ends.
void TestWineWindows::parametersArriveAsWritten()
{
    QFETCH(QString, parameters);
    WineShellLauncher shell(m_helper);
    const QString program = newStandin(u"single \u4e2d "_s);
    QVERIFY(!program.isEmpty());
    const ActionResult opened = shell.open({u"Open"_s, program + u"gta2.exe"_s, parameters, program, ShellLauncher::ShowMode::Normal});
    QVERIFY2(opened.ok, qPrintable(opened.reason));
    // The command line is read once, without polling, so this wait must come first.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(program, u"mode"_s), u"single"_s, kWineTimeoutMs);
    const QString commandLine = recorded(program, u"command_line"_s);
    // The blank in front and the match at the very end show that nothing was cut off, added or
    // quoted again.
    QVERIFY2(commandLine.endsWith(u' ' + parameters), qPrintable(commandLine));
}

void TestWineWindows::nothingToFindOrOpen()
{
    WineWindowDriver windows(m_helper);
    WineShellLauncher shell(m_helper);
    // The empty title in the list must not match windows without a title. The two checks below
    // repeat this for an empty list and for an empty title alone.
    QVERIFY(!windows.findWindow({u"No such window"_s, u"Odd \"title\"\n with a line end \u00e9"_s, QString()}));
    QVERIFY(!windows.findWindow({}));
    QVERIFY(!windows.findWindow({QString()}));

    const ActionResult missing = shell.open({u"Open"_s, m_wine.root() + u"/no such folder/GTA2MA~1.EXE"_s, {}, m_wine.root(),
                                             ShellLauncher::ShowMode::Normal});
    QVERIFY(!missing.ok);
    QVERIFY(!missing.reason.isEmpty());
    const ActionResult noFile = shell.open({u"Open"_s, QString(), {}, {}, ShellLauncher::ShowMode::Normal});
    QVERIFY(!noFile.ok);
    // Windows has no name for a folder with a quote in it: refused rather than started elsewhere.
    const QString quoted = m_wine.root() + u"/a \"quoted\" folder"_s;
    // Linux accepts the quotes, so the folder does exist and the refusal below must come from its
    // name. The reason has to quote the path as the caller gave it.
    QVERIFY(QDir().mkpath(quoted));
    const ActionResult refused = shell.open({u"Open"_s, binary(u"standin-driver.exe"_s), {}, quoted, ShellLauncher::ShowMode::Normal});
    QVERIFY(!refused.ok);
    QVERIFY2(refused.reason.startsWith(quoted + u" holds a character"_s), qPrintable(refused.reason));
    // A made-up handle gets the same answer as a window that has closed.
    const ActionResult stranger = windows.bringToFront({0x7ffffff0, u"x"_s});
    QCOMPARE(stranger.reason, u"The window has closed."_s);
    QVERIFY(!m_helper->unavailable());
}

void TestWineWindows::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("findwindow without a title") << QByteArray("findwindow");
    QTest::newRow("findwindow with an empty title") << QByteArray("findwindow 4e00 ");
    QTest::newRow("title not hex") << QByteArray("findwindow Network");
    QTest::newRow("title of odd length") << QByteArray("findwindow 4e0");
    QTest::newRow("title with a zero") << QByteArray("findwindow 4e000000");
    QTest::newRow("handle not a number") << QByteArray("altc 12x");
    // The number does not fit into 64 bits, so it must be refused, not cut down to some other
    // handle.
    QTest::newRow("handle too long") << QByteArray("front 99999999999999999999999");
    QTest::newRow("handle missing") << QByteArray("front");
    QTest::newRow("open with a made-up show") << QByteArray("open 4f00 6100 00 00 fullscreen");
    // The two blanks in a row leave the place of the file empty, while the number of fields stays
    // right.
    QTest::newRow("open without a file") << QByteArray("open 4f00  00 00 normal");
    QTest::newRow("open short of a word") << QByteArray("open 4f00 6100 normal");
    QTest::newRow("unknown operation") << QByteArray("type 4300");
}

void TestWineWindows::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, line);
    // The lines go out raw, past the driver and the launcher, and the whole answer must be the
    // single word "bad". All rows share m_helper, so each one also tests the helper after the rows
    // before it.
    QCOMPARE(m_helper->request(line), QList<QByteArray>{"bad"});
    // Still in step: the next answer belongs to the next request.
    QCOMPARE(m_helper->request("findwindow " + WineHelperClient::textWord(u"No such window"_s)), QList<QByteArray>{"none"});
}

// The waits need an event loop but no GUI. The moc include has to follow because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(TestWineWindows)
#include "tst_wine_windows.moc"
