// netpanel under Wine against the GTA2 stand-in: it ends a running GTA2, finds the new network window
// (not another program's "GTA2" window), lays it out, presses or disables the create button, shows its
// banner, swaps a Power map's files in and GTA2's own back, and ends when the window closes.
#include "file_crc32.h"
#include "standin_record_file.h"
#include "wine_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("Network GTA2");
const QString kPlain = QStringLiteral("Plain Streets");
const QString kPower = QStringLiteral("Power Town");
const QString kEscape = QStringLiteral("Escape Artist");
// Upper limit for a single wait, not for a whole test; a test that waits several times can run for
// longer.
constexpr int kWineTimeoutMs = 30000;

const QByteArray kStockText = QByteArrayLiteral("GBLE stock English text");
const QByteArray kStockStyle = QByteArrayLiteral("stock style control");
// The byte at index 3 is a language letter. The x here differs from the E of the stock text, so a
// copy that was not adapted can be told from one that was.
const QByteArray kPowerText = QByteArrayLiteral("GBLx power map text");
const QByteArray kPowerStyle = QByteArrayLiteral("power map style control");
const QByteArray kOutside = QByteArrayLiteral("must never be copied");

// The order left, top, width, height is the one in which the probe prints a control, so a row can
// be compared as text.
struct Place {
    int id, left, top, width, height;
};

// The stand-in has all of these controls.
constexpr Place kPlaces[] = {
    {0, 0, 0, 204, 17},       {2, 3, 406, 75, 25},      {1000, 3, 101, 801, 305}, {1001, 82, 406, 75, 25},
    {1002, 161, 406, 85, 25}, {1003, 3, 76, 48, 16},    {1004, 50, 73, 754, 24},  {1020, 3, 348, 75, 25},
    {1021, 3, 377, 75, 25},   {1022, 210, 73, 594, 175}, {1023, 753, 252, 51, 24}, {1024, 3, 73, 204, 203},
    {1025, 210, 252, 540, 24}, {1026, 210, 281, 230, 24}, {1027, 211, 413, 41, 17}, {1028, 230, 414, 80, 16},
    {1031, 3, 280, 150, 40},  {1032, 3, 321, 150, 16},  {1033, 210, 308, 180, 16}, {1035, 295, 365, 180, 16},
    {1036, 210, 330, 230, 24}, {1037, 296, 389, 180, 16}, {1038, 210, 387, 79, 24}, {1050, 3, 73, 204, 203},
    {1051, 210, 73, 594, 175}, {1052, 753, 252, 51, 24}, {1053, 210, 252, 540, 24}, {1054, 210, 278, 230, 24},
    {1055, 210, 384, 230, 24}, {1056, 210, 357, 230, 24}, {1057, 210, 304, 230, 24}, {1058, 210, 331, 230, 24},
    {1059, 210, 360, 79, 24}, {1060, 210, 409, 230, 24},
};

// Wine maps drive Z: to the root of the Unix file system, so /tmp/gta2-1 becomes Z:\tmp\gta2-1.
QString windowsPath(const QString &path)
{
    return QStringLiteral("Z:") + QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The addon text is appended as it stands and must bring its own section header; an empty one
// gives a plain map.
QByteArray mapFile(const QString &description, const QString &addon)
{
    return (QStringLiteral("[MapFiles]\r\nGMPFile = x.gmp\r\nSTYFile = x.sty\r\nSCRFile = x.scr\r\nDescription = ")
            + description + QStringLiteral("\r\n") + addon)
        .toLatin1();
}

// Works on a copy, so the shared constant stays as it is. With 'E', "GBLx power map text" becomes
// "GBLE power map text". The text must have at least four bytes.
QByteArray withLanguageLetter(QByteArray text, char letter)
{
    text[3] = letter;
    return text;
}

// The checksum helper reads a file, so the content goes through a scratch file, which is closed
// first to make sure that all of it is on disk. A failed write gives a null string.
QString digest(const QByteArray &content, const QString &scratch)
{
    QFile file(scratch);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    file.close();
    return QString::fromStdString(FileCrc32Text(std::filesystem::path(scratch.toStdString())));
}

} // namespace

class TestNetpanel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void takesOverNetworkWindow();
    void createButton_data();
    void createButton();
    void swapsPowerMapFiles_data();
    void swapsPowerMapFiles();
    void playersOwnStyleFileIsKept();
    void restoreLeavesPlayersFiles_data();
    void restoreLeavesPlayersFiles();
    void japaneseGta2EndsWithMessage();
    void endsWithoutGta2();

private:
    QString binary(const QString &name) const;
    bool makeFolder(bool knownDigests);
    QProcess *startNetpanel(const QStringList &arguments, const QString &language = {});
    QMap<QString, QString> probe(const QString &command, const QString &title = {});
    QString bannerItem(int id);
    bool waitForTakeOver();
    bool selectMap(const QString &description);
    QByteArray data(const QString &name) const;
    bool writeData(const QString &name, const QByteArray &content) const;
    QString recorded(const QString &key) const;
    bool closeNetworkWindow();

    WineEnv m_wine;
    // Title of the window that the probe and the close command look for. A test with another
    // language changes it, and cleanup() sets it back.
    QString m_title = kTitle;
    QString m_folder;
    QString m_record;
    // The add-on started by the current test, or null between tests. cleanup() drops the pointer
    // without deleting the process object.
    QProcess *m_netpanel = nullptr;
    QElapsedTimer m_netpanelClock;
    // Counts the folders made so far, so each data row gets a folder of its own and finds no files
    // from an earlier row.
    int m_run = 0;
};

QString TestNetpanel::binary(const QString &name) const
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/") + name;
}

void TestNetpanel::initTestCase()
{
    // A skip in initTestCase() skips every test of the class, so a machine without Wine or the
    // Win32 programs reports no failures.
    if (!QFile::exists(binary(QStringLiteral("netpanel.exe"))))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    // Wow6432Node is where a 32-bit program's HKEY_LOCAL_MACHINE\Software entries live in a 64-bit
    // registry. The language "e" goes with e.gxt, the text file that the tests expect to be
    // swapped.
    QVERIFY(m_wine.importRegistry(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                                 "[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\dma design ltd\\gta2\\Option]\r\n"
                                                 "\"Language\"=\"e\"\r\n")));
}

// A GTA2 folder of its own per test: the stand-in as gta2.exe, the add-on and its settings beside it,
// GTA2's stock text and style files, a plain map, a Power map, a Power map naming files outside
// "data", and map files that are garbage or far too big.
bool TestNetpanel::makeFolder(bool knownDigests)
{
    m_folder = m_wine.root() + QStringLiteral("/gta2-%1").arg(++m_run);
    m_record = m_folder + QStringLiteral("/record.txt");
    const QString dataFolder = m_folder + QStringLiteral("/data/");
    if (!QDir().mkpath(dataFolder) || !QFile::copy(binary(QStringLiteral("gta2-standin/9.6/gta2.exe")), m_folder + QStringLiteral("/gta2.exe"))
        || !QFile::copy(binary(QStringLiteral("netpanel.exe")), m_folder + QStringLiteral("/netpanel.exe")))
        return false;
    // The contact address shows up again in the message checked by japaneseGta2EndsWithMessage().
    // The digest section is written in either case and stays empty when the digests are to be
    // unknown.
    QString ini = QStringLiteral("[netpanel]\r\nContact=test@example.org\r\n[StockDigests]\r\n");
    if (knownDigests) {
        const QString scratch = m_folder + QStringLiteral("/scratch");
        // The second digest is put in lower case while the first keeps the helper's own spelling,
        // so the two entries may differ in letter case.
        ini += QStringLiteral("nyc.gci=") + digest(kStockStyle, scratch) + QStringLiteral("\r\ne.gxt=")
            + digest(kStockText, scratch).toLower() + QStringLiteral("\r\n");
    }
    // The garbage map passes its length explicitly because its first byte is zero, which would
    // otherwise end the data at once. The big map starts with valid settings and is then padded
    // with 1 MiB of semicolons.
    const QList<QPair<QString, QByteArray>> files = {
        {m_folder + QStringLiteral("/netpanel.ini"), ini.toLatin1()},
        {dataFolder + QStringLiteral("e.gxt"), kStockText},
        {dataFolder + QStringLiteral("nyc.gci"), kStockStyle},
        {dataFolder + QStringLiteral("power.gxt"), kPowerText},
        {dataFolder + QStringLiteral("power.gci"), kPowerStyle},
        {m_folder + QStringLiteral("/outside.gxt"), kOutside},
        {dataFolder + QStringLiteral("plain.mmp"), mapFile(kPlain, {})},
        {dataFolder + QStringLiteral("power.mmp"),
         mapFile(kPower, QStringLiteral("[Addon]\r\nGXTfile = power.gxt\r\nGCIfile = power.gci\r\nPower = 1\r\n"))},
        {dataFolder + QStringLiteral("escape.mmp"),
         mapFile(kEscape, QStringLiteral("[Addon]\r\nGXTfile = ..\\outside.gxt\r\nGCIfile = C:\\windows\\win.ini\r\nPower = 1\r\n"))},
        {dataFolder + QStringLiteral("garbage.mmp"), QByteArray("\x00\xff[Addon\r\n=\r\n[\r\nPower = 1\r\n", 24)},
        {dataFolder + QStringLiteral("big.mmp"), mapFile(QStringLiteral("Big"), QStringLiteral("[Addon]\r\nGXTfile = power.gxt\r\nPower = 1\r\n"))
                                                     + QByteArray(1024 * 1024, ';')},
    };
    for (const auto &[path, content] : files) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

// Runs after every test and data row, also after a failed one. Closing the window first lets the
// add-on end by itself; it is killed only if that takes too long. The title is reset last, because
// closeNetworkWindow() still needs the one in use.
void TestNetpanel::cleanup()
{
    if (m_netpanel && m_netpanel->state() != QProcess::NotRunning) {
        closeNetworkWindow();
        if (!m_netpanel->waitForFinished(kWineTimeoutMs))
            m_netpanel->kill();
    }
    m_netpanel = nullptr;
    m_title = kTitle;
}

void TestNetpanel::cleanupTestCase()
{
    m_wine.stop();
}

QProcess *TestNetpanel::startNetpanel(const QStringList &arguments, const QString &language)
{
    QProcessEnvironment env;
    if (!language.isEmpty())
        env.insert(QStringLiteral("GTA2_STANDIN_LANGUAGE"), language); // the stand-in's title follows it
    env.insert(QStringLiteral("GTA2_STANDIN_RECORD"), m_record); // inherited by the stand-in it starts
    // The add-on runs with the test's folder as its working directory. The "-J" row passes no
    // folder at all and relies on the add-on's own location.
    m_netpanel = m_wine.launch(QStringList{m_folder + QStringLiteral("/netpanel.exe")} + arguments, m_folder, env);
    m_netpanelClock.start();
    return m_netpanel;
}

QMap<QString, QString> TestNetpanel::probe(const QString &command, const QString &title)
{
    // The exit code is not looked at: when the window does not exist the map is simply empty, and
    // each lookup gives an empty string. This lets callers poll before the window is there.
    const WineEnv::Result result = m_wine.run(
        {binary(QStringLiteral("netpanel-probe.exe")), command, title.isEmpty() ? m_title : title}, kWineTimeoutMs);
    QMap<QString, QString> values;
    for (const QString &line : QString::fromUtf8(result.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return values;
}

// Each call starts a new probe process, so a polling loop sees the current text. An absent banner
// or label gives an empty string.
QString TestNetpanel::bannerItem(int id)
{
    return probe(QStringLiteral("banner")).value(QStringLiteral("item.%1").arg(id));
}

// Taken over once the first map watch tick has named the page and map. netpanel gives up when GTA2's
// window has not shown 15 s after GTA2's start (a heavily loaded machine can take that long).
bool TestNetpanel::waitForTakeOver()
{
    bool ready = false;
    // The wait ends on success or as soon as the add-on has quit, so an early exit does not use up
    // the full time. The separate flag tells the two apart afterwards.
    const bool settled = QTest::qWaitFor([&] {
        ready = bannerItem(103).startsWith(QStringLiteral("HOSTING - \""));
        return ready || m_netpanel->state() == QProcess::NotRunning;
    }, kWineTimeoutMs);
    // Only an add-on that ended early is reported here; if the time ran out while it was still
    // running, the function returns false without a message.
    if (settled && !ready) {
        // What the stand-in recorded tells a GTA2 that never opened its window from one that closed it.
        QFile record(m_record);
        const QByteArray recorded = record.open(QIODevice::ReadOnly) ? record.readAll() : QByteArray("<none>");
        qWarning("netpanel ended %lld ms after its start without taking the window over (exit %d, %s); "
                 "the stand-in recorded:\n%s",
                 m_netpanelClock.elapsed(), m_netpanel->exitCode(),
                 m_netpanel->exitStatus() == QProcess::CrashExit ? "crashed" : "normal", recorded.constData());
    }
    return ready;
}

bool TestNetpanel::selectMap(const QString &description)
{
    // The driver prints one map per line, so the line number of the description is the index to
    // select. This uses the English title, not m_title.
    const WineEnv::Result listed = m_wine.run({binary(QStringLiteral("standin-driver.exe")), QStringLiteral("maps"), kTitle}, kWineTimeoutMs);
    const QStringList maps = QString::fromUtf8(listed.output).split(QLatin1Char('\n'));
    const qsizetype index = maps.indexOf(description);
    // A map that is not listed gives index -1, and the short circuit then keeps the driver from
    // being called. Success means that the selection was made, not that the add-on has reacted, so
    // callers poll the banner next.
    return index >= 0
        && m_wine.run({binary(QStringLiteral("standin-driver.exe")), QStringLiteral("select-map"), kTitle, QString::number(index)},
                      kWineTimeoutMs)
                   .exitCode
        == 0;
}

QByteArray TestNetpanel::data(const QString &name) const
{
    QFile file(m_folder + QStringLiteral("/data/") + name);
    // The marker tells a file that cannot be opened from an empty one, and makes a failed
    // comparison easy to read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool TestNetpanel::writeData(const QString &name, const QByteArray &content) const
{
    // Opening for writing alone empties an existing file first, so a shorter text leaves no
    // remains of the old one.
    QFile file(m_folder + QStringLiteral("/data/") + name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QString TestNetpanel::recorded(const QString &key) const
{
    return recordedValue(m_record, key);
}

// Uses m_title, so it also reaches the window of a GTA2 in another language.
bool TestNetpanel::closeNetworkWindow()
{
    return m_wine.run({binary(QStringLiteral("standin-driver.exe")), QStringLiteral("close"), m_title}, kWineTimeoutMs).exitCode == 0;
}

void TestNetpanel::takesOverNetworkWindow()
{
    QVERIFY(makeFolder(true));
    // An older GTA2 still running, and another program's window titled "GTA2".
    QProcessEnvironment oldEnv;
    // The old GTA2 writes to a record of its own. In the shared one, its entries could be taken
    // for those of the GTA2 that the add-on starts.
    oldEnv.insert(QStringLiteral("GTA2_STANDIN_RECORD"), m_folder + QStringLiteral("/old-record.txt"));
    QProcess *old = m_wine.launch({m_folder + QStringLiteral("/gta2.exe"), QStringLiteral("-n")}, m_folder, oldEnv);
    // The decoy stays up for four times the normal limit, 120 s, to outlast the waits of this
    // test.
    m_wine.launch({binary(QStringLiteral("netpanel-probe.exe")), QStringLiteral("decoy"), QStringLiteral("GTA2"),
                   QString::number(4 * kWineTimeoutMs)});
    const QStringList waitArgs = {binary(QStringLiteral("standin-driver.exe")), QStringLiteral("wait")};
    // Both windows must be open before the add-on starts, or there would be nothing to end and
    // nothing to confuse with GTA2's window.
    QCOMPARE(m_wine.run(waitArgs + QStringList{kTitle, QString::number(kWineTimeoutMs)}, kWineTimeoutMs).exitCode, 0);
    QCOMPARE(m_wine.run(waitArgs + QStringList{QStringLiteral("GTA2"), QString::number(kWineTimeoutMs)}, kWineTimeoutMs).exitCode, 0);
    const QString decoyBefore = probe(QStringLiteral("rect"), QStringLiteral("GTA2")).value(QStringLiteral("window"));
    QVERIFY(!decoyBefore.isEmpty());

    const QString comment = QStringLiteral("No rockets, 3 rounds");
    startNetpanel({QStringLiteral("-C"), comment, windowsPath(m_folder)});
    // The old process has to be gone before the take-over is checked: its window has the same
    // title, and the probe finds windows by title alone.
    QVERIFY(old->waitForFinished(kWineTimeoutMs));
    QVERIFY2(waitForTakeOver(), "netpanel gave up or did not take the window over");

    const QMap<QString, QString> layout = probe(QStringLiteral("layout"));
    // The value reads "left top width height", so field 2 is the width; position and height are
    // left unchecked.
    QCOMPARE(layout.value(QStringLiteral("window")).section(QLatin1Char(' '), 2, 2), QStringLiteral("814"));
    for (const Place &place : kPlaces) {
        // A drop-down combo's height given when moving it is that of its open list; it reports only
        // its closed height.
        const bool combo = place.id == 1026 || place.id == 1036 || place.id == 1038;
        const QString expected = QStringLiteral("%1 %2 %3 %4").arg(place.left).arg(place.top).arg(place.width).arg(place.height);
        const QString actual = layout.value(QStringLiteral("control.%1").arg(place.id));
        // For id 1026 this compares "210 281 230" and leaves out the height of 24.
        if (combo)
            QCOMPARE(actual.section(QLatin1Char(' '), 0, 2), expected.section(QLatin1Char(' '), 0, 2));
        else
            QCOMPARE(actual, expected);
    }
    QCOMPARE(layout.value(QStringLiteral("columns.1024")), QStringLiteral("120 40"));
    QCOMPARE(layout.value(QStringLiteral("columns.1050")), QStringLiteral("120 40"));
    // The probe prints styles as bare hexadecimal digits, hence base 16. Each mask demands that
    // one bit is off after the take-over.
    QCOMPARE(layout.value(QStringLiteral("style")).toUInt(nullptr, 16) & 0x80u, 0u);
    QCOMPARE(layout.value(QStringLiteral("exstyle")).toUInt(nullptr, 16) & 0x200u, 0u);
    // The press may be recorded a little after the banner has appeared, so this comparison is
    // retried.
    QTRY_COMPARE(recorded(QStringLiteral("create_pressed")), QStringLiteral("1"));
    // The decoy's rectangle must be exactly what it was before the start, which shows that it was
    // not resized or moved.
    QCOMPARE(probe(QStringLiteral("rect"), QStringLiteral("GTA2")).value(QStringLiteral("window")), decoyBefore);

    // Under Wine the banner is an owned popup over the window's top 64 pixels.
    const QMap<QString, QString> banner = probe(QStringLiteral("banner"));
    QCOMPARE(banner.value(QStringLiteral("kind")), QStringLiteral("popup"));
    QCOMPARE(banner.value(QStringLiteral("offset")), QStringLiteral("2 3"));
    QCOMPARE(banner.value(QStringLiteral("size")), QStringLiteral("802 64"));
    QCOMPARE(banner.value(QStringLiteral("visible")), QStringLiteral("1"));
    QCOMPARE(banner.value(QStringLiteral("item.101")), comment);
    QCOMPARE(banner.value(QStringLiteral("item.301")), QStringLiteral("X"));

    QVERIFY(closeNetworkWindow());
    // The clock starts once the driver has closed the window, so the driver's own start-up time
    // does not count towards the limit.
    QElapsedTimer closing;
    closing.start();
    QVERIFY(m_netpanel->waitForFinished(kWineTimeoutMs));
    QCOMPARE(m_netpanel->exitCode(), 0);
    // It ends with GTA2, not at some later time-out: it may give GTA2's processes up to 3 s to go,
    // and Wine takes a moment more to end a process on a busy machine.
    QVERIFY2(closing.elapsed() < 8000, qPrintable(QString::number(closing.elapsed())));
}

void TestNetpanel::createButton_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    // The folder does not exist yet when the rows are built, so a placeholder stands in its place
    // until the test body replaces it.
    QTest::newRow("host") << QStringList{QStringLiteral("-C"), QStringLiteral("hi"), QStringLiteral("<folder>")}
                          << QStringLiteral("1") << QStringLiteral("1") << QStringLiteral("hi") << QString() << kTitle;
    QTest::newRow("host, German GTA2")
        << QStringList{QStringLiteral("-C"), QStringLiteral("hallo"), QStringLiteral("<folder>")} << QStringLiteral("1")
        << QStringLiteral("1") << QStringLiteral("hallo") << QStringLiteral("g") << QStringLiteral("Netzwerk GTA2");
    // Only "-J": no comment, and the add-on's own folder is the GTA2 folder.
    QTest::newRow("join, nothing else") << QStringList{QStringLiteral("-J")} << QStringLiteral("0") << QString()
                                        << QString() << QString() << kTitle;
    // Compared with the upper-case switch, the button stays enabled and the comment is still
    // shown, but the button is not pressed.
    QTest::newRow("lower-case c") << QStringList{QStringLiteral("-c"), QStringLiteral("x"), QStringLiteral("<folder>")}
                                  << QStringLiteral("1") << QString() << QStringLiteral("x") << QString() << kTitle;
}

void TestNetpanel::createButton()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, enabled);
    QFETCH(QString, pressed);
    QFETCH(QString, comment);
    QFETCH(QString, language);
    QFETCH(QString, title);
    QVERIFY(makeFolder(true));
    arguments.replaceInStrings(QStringLiteral("<folder>"), windowsPath(m_folder));
    // Must be set before the take-over is awaited, since the probe searches for this title and
    // would never find the German window under the English one.
    m_title = title;
    startNetpanel(arguments, language);
    QVERIFY2(waitForTakeOver(), "netpanel gave up or did not take the window over");
    QCOMPARE(probe(QStringLiteral("layout")).value(QStringLiteral("enabled.1002")), enabled);
    QCOMPARE(bannerItem(101), comment);
    QCOMPARE(recorded(QStringLiteral("create_pressed")), pressed);
}

void TestNetpanel::swapsPowerMapFiles_data()
{
    // Both rows go through the same checks: the swap has to work whether or not the settings list
    // digests of the stock files.
    QTest::addColumn<bool>("knownDigests");
    QTest::newRow("stock digests known") << true;
    QTest::newRow("no stock digests") << false;
}

void TestNetpanel::swapsPowerMapFiles()
{
    QFETCH(bool, knownDigests);
    QVERIFY(makeFolder(knownDigests));
    startNetpanel({QStringLiteral("-C"), QStringLiteral("swap"), windowsPath(m_folder)});
    QVERIFY2(waitForTakeOver(), "netpanel gave up or did not take the window over");
    // Matches the whole label, for example HOSTING - "Plain Streets" [ READY! ]. The file
    // comparisons that follow do not wait themselves, so they rely on this state having been
    // reached.
    const auto selected = [this](const QString &map) {
        return bannerItem(103) == QStringLiteral("HOSTING - \"%1\" [ READY! ]").arg(map);
    };

    QVERIFY(selectMap(kPlain));
    QTRY_VERIFY_WITH_TIMEOUT(selected(kPlain), kWineTimeoutMs);
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
    QCOMPARE(data(QStringLiteral("nyc.gci")), kStockStyle);

    // A Power map naming files outside "data" copies nothing in.
    QVERIFY(selectMap(kEscape));
    QTRY_VERIFY_WITH_TIMEOUT(selected(kEscape), kWineTimeoutMs);
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
    QCOMPARE(data(QStringLiteral("nyc.gci")), kStockStyle);

    QVERIFY(selectMap(kPower));
    QTRY_VERIFY_WITH_TIMEOUT(selected(kPower), kWineTimeoutMs);
    // The text file takes on the letter of the installed language, while the style file arrives
    // byte for byte. The stock versions must be in the backups by now.
    QCOMPARE(data(QStringLiteral("e.gxt")), withLanguageLetter(kPowerText, 'E'));
    QCOMPARE(data(QStringLiteral("nyc.gci")), kPowerStyle);
    QCOMPARE(data(QStringLiteral("e.BAK")), kStockText);
    QCOMPARE(data(QStringLiteral("nyc.BAK")), kStockStyle);
    const QMap<QString, QString> banner = probe(QStringLiteral("banner"));
    QCOMPARE(banner.value(QStringLiteral("item.102")), kPower);
    // Of these two banner items, 202 must be visible and 203 hidden while the Power map is
    // selected.
    QCOMPARE(banner.value(QStringLiteral("shown.202")), QStringLiteral("1"));
    QCOMPARE(banner.value(QStringLiteral("shown.203")), QStringLiteral("0"));

    // Moving to a plain map must bring the stock files back while the add-on is still running, not
    // just when it ends.
    QVERIFY(selectMap(kPlain));
    QTRY_VERIFY_WITH_TIMEOUT(selected(kPlain), kWineTimeoutMs);
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
    QCOMPARE(data(QStringLiteral("nyc.gci")), kStockStyle);

    // Selected again, then the window closes: the stock files are back and the add-on ends.
    QVERIFY(selectMap(kPower));
    QTRY_VERIFY_WITH_TIMEOUT(selected(kPower), kWineTimeoutMs);
    // Shows that the swap is in place again; without this, the stock files found after closing
    // would prove nothing about the restore.
    QCOMPARE(data(QStringLiteral("nyc.gci")), kPowerStyle);
    QCOMPARE(data(QStringLiteral("e.BAK")), kStockText); // the swapped-in file never became a backup
    QVERIFY(closeNetworkWindow());
    QVERIFY(m_netpanel->waitForFinished(kWineTimeoutMs));
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
    QCOMPARE(data(QStringLiteral("nyc.gci")), kStockStyle);
    // The backup is expected to remain after the restore, still with the stock content.
    QCOMPARE(data(QStringLiteral("nyc.BAK")), kStockStyle);
    QCOMPARE(QFile::exists(m_folder + QStringLiteral("/data/outside.gxt")), false);
    // GTA2's other languages are not installed here: nothing to back up.
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/data/f.BAK")));
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/data/f.gxt")));
}

// A style file the player changed is not GTA2's stock one: it is neither backed up (a backup holds
// only stock files) nor overwritten, since there would be no copy of it to go back to.
void TestNetpanel::playersOwnStyleFileIsKept()
{
    QVERIFY(makeFolder(true));
    const QByteArray own = QByteArrayLiteral("the player's own style control");
    QFile style(m_folder + QStringLiteral("/data/nyc.gci"));
    // Written after makeFolder(), whose settings list the digest of the stock style file, so this
    // content no longer matches it.
    QVERIFY(style.open(QIODevice::WriteOnly) && style.write(own) == own.size());
    style.close();
    startNetpanel({QStringLiteral("-C"), QStringLiteral("own"), windowsPath(m_folder)});
    QVERIFY2(waitForTakeOver(), "netpanel gave up or did not take the window over");
    QVERIFY(selectMap(kPlain));
    QTRY_VERIFY_WITH_TIMEOUT(bannerItem(103).contains(kPlain), kWineTimeoutMs);
    QVERIFY(selectMap(kPower));
    QTRY_VERIFY_WITH_TIMEOUT(bannerItem(103).contains(kPower), kWineTimeoutMs);
    // The two files are judged separately: the text file still matches its digest and is swapped,
    // although the style file is kept.
    QCOMPARE(data(QStringLiteral("e.gxt")), withLanguageLetter(kPowerText, 'E'));
    QCOMPARE(data(QStringLiteral("nyc.gci")), own);
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/data/nyc.BAK")));
    QVERIFY(closeNetworkWindow());
    QVERIFY(m_netpanel->waitForFinished(kWineTimeoutMs));
    QCOMPARE(data(QStringLiteral("nyc.gci")), own);
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
}

// Restoring puts back only what this run swapped in and what still holds the map's copy: neither a
// backup left from an earlier session nor a file the player changed after the swap overwrites the
// player's files.
void TestNetpanel::restoreLeavesPlayersFiles_data()
{
    // With stale backups the player's own files and old .BAK files are in place before the start;
    // without them the player's change comes after the swap. The second column says whether the
    // Power map is selected at all.
    QTest::addColumn<bool>("staleBackups");
    QTest::addColumn<bool>("pickPowerMap");
    QTest::newRow("stale backups, nothing swapped in") << true << false;
    QTest::newRow("stale backups, a Power map picked: no swap") << true << true;
    QTest::newRow("changed by the player after the swap") << false << true;
}

void TestNetpanel::restoreLeavesPlayersFiles()
{
    QFETCH(bool, staleBackups);
    QFETCH(bool, pickPowerMap);
    const QByteArray ownText = QByteArrayLiteral("GBLE the player's own text");
    const QByteArray ownStyle = QByteArrayLiteral("the player's own style control");
    const QByteArray staleText = QByteArrayLiteral("GBLE an earlier session's text");
    const QByteArray staleStyle = QByteArrayLiteral("an earlier session's style control");
    QVERIFY(makeFolder(true));
    if (staleBackups) {
        // Only the plain map, so that no Power map is ever selected (GTA2 opens on the first listed).
        if (!pickPowerMap) {
            for (const QString &map : {QStringLiteral("power"), QStringLiteral("escape"), QStringLiteral("garbage"), QStringLiteral("big")})
                QVERIFY(QFile::remove(m_folder + QStringLiteral("/data/") + map + QStringLiteral(".mmp")));
        }
        // These must be on disk before the add-on starts, so that it meets them as the state left
        // by an earlier session.
        QVERIFY(writeData(QStringLiteral("e.gxt"), ownText) && writeData(QStringLiteral("nyc.gci"), ownStyle));
        QVERIFY(writeData(QStringLiteral("e.BAK"), staleText) && writeData(QStringLiteral("nyc.BAK"), staleStyle));
    }
    startNetpanel({QStringLiteral("-C"), QStringLiteral("restore"), windowsPath(m_folder)});
    QVERIFY2(waitForTakeOver(), "netpanel gave up or did not take the window over");
    if (pickPowerMap) {
        QVERIFY(selectMap(kPower));
        QTRY_VERIFY_WITH_TIMEOUT(bannerItem(103).contains(kPower), kWineTimeoutMs);
        if (staleBackups) {
            // The backups do not hold the player's files, so the map's files may not replace them.
            QCOMPARE(data(QStringLiteral("e.gxt")), ownText);
            QCOMPARE(data(QStringLiteral("nyc.gci")), ownStyle);
        } else {
            QCOMPARE(data(QStringLiteral("e.gxt")), withLanguageLetter(kPowerText, 'E'));
            // The files now hold neither the stock content nor the map's copy. The restore must
            // notice that and leave them alone, even though good backups exist.
            QVERIFY(writeData(QStringLiteral("e.gxt"), ownText) && writeData(QStringLiteral("nyc.gci"), ownStyle));
        }
    }
    // Gives the add-on two occasions to restore, the change to a plain map and the end of the
    // session; the player's files must survive both.
    QVERIFY(selectMap(kPlain));
    QTRY_VERIFY_WITH_TIMEOUT(bannerItem(103).contains(kPlain), kWineTimeoutMs);
    QVERIFY(closeNetworkWindow());
    QVERIFY(m_netpanel->waitForFinished(kWineTimeoutMs));
    QCOMPARE(data(QStringLiteral("e.gxt")), ownText);
    QCOMPARE(data(QStringLiteral("nyc.gci")), ownStyle);
    // Old backups must stay as they were, since the player's files are not stock ones and may not
    // replace them. In the last row the backups were made from the stock files before the swap.
    QCOMPARE(data(QStringLiteral("e.BAK")), staleBackups ? staleText : kStockText);
    QCOMPARE(data(QStringLiteral("nyc.BAK")), staleBackups ? staleStyle : kStockStyle);
}

// Japanese GTA2 cannot take a map's text file: the add-on says whom to contact and ends, leaving the
// backups it made and GTA2 running.
void TestNetpanel::japaneseGta2EndsWithMessage()
{
    QVERIFY(makeFolder(true));
    // The file is left empty: its presence in the data folder is what sets this test apart from
    // the others.
    QFile japanese(m_folder + QStringLiteral("/data/j.gxt"));
    QVERIFY(japanese.open(QIODevice::WriteOnly));
    japanese.close();
    startNetpanel({QStringLiteral("-C"), QStringLiteral("j"), windowsPath(m_folder)});
    const QString driverProgram = binary(QStringLiteral("standin-driver.exe"));
    const QString wait = QString::number(kWineTimeoutMs);
    // Waits for GTA2's window instead of the banner, because this run is expected to end with a
    // message and not to carry on as a normal session.
    QCOMPARE(m_wine.run({driverProgram, QStringLiteral("wait"), kTitle, wait}, kWineTimeoutMs).exitCode, 0);
    QVERIFY(selectMap(kPower));
    const QString box = QStringLiteral("GTA2MP");
    QCOMPARE(m_wine.run({driverProgram, QStringLiteral("wait"), box, wait}, kWineTimeoutMs).exitCode, 0);
    const WineEnv::Result text = m_wine.run({driverProgram, QStringLiteral("text"), box, QStringLiteral("65535")}, kWineTimeoutMs);
    // The last character of the driver's output is dropped before comparing. The address in the
    // text is the Contact value from the settings file.
    QCOMPARE(QString::fromUtf8(text.output).chopped(1),
             QStringLiteral("sorry.. please contact me to test@example.org to fix this. "));
    // Although a Power map was picked, the text file must be untouched, and the backup made of it
    // must still be there.
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
    QCOMPARE(data(QStringLiteral("e.BAK")), kStockText);
    QCOMPARE(m_wine.run({driverProgram, QStringLiteral("close"), box}, kWineTimeoutMs).exitCode, 0);
    QVERIFY(m_netpanel->waitForFinished(kWineTimeoutMs));
    // With a limit of 0 the driver looks for the window without waiting, so success shows that
    // GTA2 is still open after the add-on has ended.
    QCOMPARE(m_wine.run({driverProgram, QStringLiteral("wait"), kTitle, QStringLiteral("0")}, kWineTimeoutMs).exitCode, 0);
}

// No GTA2 to start: the add-on ends at once and touches no file.
void TestNetpanel::endsWithoutGta2()
{
    QVERIFY(makeFolder(true));
    QVERIFY(QFile::remove(m_folder + QStringLiteral("/gta2.exe")));
    // Names are listed before the start and compared afterwards, so an added backup or a removed
    // file would be noticed; the content of e.gxt is checked separately.
    const QStringList before = QDir(m_folder + QStringLiteral("/data")).entryList(QDir::Files);
    startNetpanel({QStringLiteral("-C"), QStringLiteral("none"), windowsPath(m_folder)});
    QVERIFY(m_netpanel->waitForFinished(kWineTimeoutMs));
    QCOMPARE(m_netpanel->exitCode(), 0);
    QCOMPARE(QDir(m_folder + QStringLiteral("/data")).entryList(QDir::Files), before);
    QCOMPARE(data(QStringLiteral("e.gxt")), kStockText);
}

// Supplies a main() with a QCoreApplication and no GUI; the polling waits need its event loop.
QTEST_GUILESS_MAIN(TestNetpanel)
#include "tst_netpanel.moc"
