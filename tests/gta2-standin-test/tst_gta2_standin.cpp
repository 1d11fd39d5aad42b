// The GTA2 stand-in under Wine, worked like the lobby works GTA2: registry values in the 32-bit view,
// the network window found by title, a map chosen in its combo, Alt+C typed into it and DirectPlay
// enumeration answered afterwards; and the single-player start that only reads the Debug values.
#include "dplay_enum_request.h"
#include "wine_env.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QString kNetworkKey32 = QStringLiteral("HKLM\\Software\\Wow6432Node\\dma design ltd\\gta2\\network");
const QString kNetworkKey64 = QStringLiteral("HKLM\\Software\\dma design ltd\\gta2\\network");
const QString kTitle = QStringLiteral("Network GTA2");
constexpr int kWineTimeoutMs = 30000;

// "127.0.0.1" as GTA2 keeps it: UTF-16LE with a 16-bit zero, and the DirectPlay address built from it.
const char *const kAddressHex = "31,00,32,00,37,00,2e,00,30,00,2e,00,30,00,2e,00,31,00,00,00";
// The last row repeats kAddressHex. Changing the address means changing both, along with the two
// sizes in the blob: 0x64 for the 100 bytes in total and 0x14 for the 20 bytes of text (nine
// characters and the zero, two bytes each).
const char *const kConnectionHex =
    "60,f5,18,13,2c,91,d0,11,9d,aa,00,a0,c9,0a,43,cb,04,00,00,00,64,00,00,00,"
    "c0,16,d9,07,af,e0,cf,11,9c,4e,00,a0,c9,05,42,5e,10,00,00,00,"
    "e0,5e,e9,36,77,85,cf,11,96,0c,00,80,c7,53,4e,82,"
    "a0,32,32,e6,bf,9d,d0,11,9c,c1,00,a0,c9,05,42,5e,14,00,00,00,"
    "31,00,32,00,37,00,2e,00,30,00,2e,00,30,00,2e,00,31,00,00,00";

const QStringList kMaps = {QStringLiteral("Downtown (6p)"), QStringLiteral("Residential"), QStringLiteral("Industrial")};

// The first arg() fills every %1, so number 1 gives map1.gmp, map1.sty and map1.scr. The
// description goes in last, so a percent sign in it is not taken for a placeholder.
QByteArray mmp(const QString &description, int number)
{
    return QStringLiteral("[MapFiles]\r\nGMPFile = map%1.gmp\r\nSTYFile = map%1.sty\r\nSCRFile = map%1.scr\r\n"
                          "Description = %2\r\n")
        .arg(number)
        .arg(description)
        .toLatin1();
}

quint16 freePort()
{
    QUdpSocket udp;
    udp.bind(QHostAddress::LocalHost, 0);
    return udp.localPort();
}

} // namespace

// One Wine environment serves all the tests, while init() gives each run its own folder and record
// file. Control goes through the driver program, which finds the window by title on every call;
// results come back through the record file, as key=value lines that the tests poll.
class TestGta2Standin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void networkWindowHosts();
    void titleFollowsLanguage_data();
    void titleFollowsLanguage();
    void singlePlayerReadsDebugValues();

private:
    QString binary(const QString &name) const;
    WineEnv::Result driver(const QStringList &arguments);
    QProcess *startStandin(const QStringList &arguments, const QProcessEnvironment &extra = {});
    QStringList record() const;
    QString recorded(const QString &key) const;
    bool closeStandin(QProcess *standin, const QString &title);

    WineEnv m_wine;
    QString m_folder;
    QString m_record;
    // Counts calls of init(), which QtTest makes before every data row too, so the two language
    // rows get separate folders.
    int m_run = 0;
};

// Depends on LOBBY_BINARY_DIR. When it is unset the path starts at /bin, where the file is
// normally not found, and initTestCase() then skips the tests.
QString TestGta2Standin::binary(const QString &name) const
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/") + name;
}

void TestGta2Standin::initTestCase()
{
    // A skip in initTestCase() skips the whole test class, so a machine without these programs or
    // without Wine reports no failures.
    if (!QFile::exists(binary(QStringLiteral("gta2-standin/9.6/gta2.exe"))))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
}

// Each test gets a GTA2 folder of its own with three maps and the 9.6 stand-in as gta2.exe.
void TestGta2Standin::init()
{
    // A new folder also means a new record file, so recorded() cannot pick up values from an
    // earlier run. QFile::copy below does not overwrite and would fail in a reused folder.
    m_folder = m_wine.root() + QStringLiteral("/gta2-%1").arg(++m_run);
    m_record = m_folder + QStringLiteral("/record.txt");
    QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/data")));
    QVERIFY(QFile::copy(binary(QStringLiteral("gta2-standin/9.6/gta2.exe")), m_folder + QStringLiteral("/gta2.exe")));
    for (int i = 0; i < kMaps.size(); ++i) {
        QFile map(m_folder + QStringLiteral("/data/map%1.mmp").arg(i));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write(mmp(kMaps[i], i));
    }
}

void TestGta2Standin::cleanupTestCase()
{
    m_wine.stop();
}

// Blocks until the driver ends. Its exit code is 0 for done, 1 for bad arguments, 2 for no such
// window and 3 for a failed action.
WineEnv::Result TestGta2Standin::driver(const QStringList &arguments)
{
    return m_wine.run(QStringList{binary(QStringLiteral("standin-driver.exe"))} + arguments, kWineTimeoutMs);
}

QProcess *TestGta2Standin::startStandin(const QStringList &arguments, const QProcessEnvironment &extra)
{
    QProcessEnvironment env = extra;
    env.insert(QStringLiteral("GTA2_STANDIN_RECORD"), m_record);
    return m_wine.launch(QStringList{m_folder + QStringLiteral("/gta2.exe")} + arguments, m_folder, env);
}

QStringList TestGta2Standin::record() const
{
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The last value recorded for a key; a null string when the key was never recorded.
QString TestGta2Standin::recorded(const QString &key) const
{
    // The equals sign is part of the prefix, so that "map_index" does not match the line
    // "map_index_read=1".
    const QString prefix = key + QLatin1Char('=');
    QString value;
    // The loop runs to the end on purpose: a key can be recorded repeatedly, and the latest value
    // wins.
    for (const QString &line : record()) {
        if (line.startsWith(prefix))
            value = line.mid(prefix.size());
    }
    return value;
}

bool TestGta2Standin::closeStandin(QProcess *standin, const QString &title)
{
    // The driver only posts the close message and returns, so the process itself must be waited
    // for; success also needs exit code 0 from it.
    return driver({QStringLiteral("close"), title}).exitCode == 0 && standin->waitForFinished(kWineTimeoutMs)
        && standin->exitCode() == 0;
}

void TestGta2Standin::networkWindowHosts()
{
    QVERIFY(m_wine.importRegistry(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[%1]\r\n"
                                                 "\"PlayerName\"=\"Jo Bloggs\"\r\n"
                                                 "\"TCPIPAddrStringd\"=hex:%2\r\n"
                                                 "\"UseConnectiond\"=hex:%3\r\n"
                                                 "\"map_index\"=dword:00000001\r\n")
                                      .arg(kNetworkKey32, QLatin1String(kAddressHex), QLatin1String(kConnectionHex))));
    const quint16 enumPort = freePort();
    QProcessEnvironment env;
    env.insert(QStringLiteral("GTA2_STANDIN_ENUM_PORT"), QString::number(enumPort));
    QProcess *standin = startStandin({QStringLiteral("-n")}, env);
    // The comparisons that follow do not retry; they rely on the start-up values being recorded by
    // the time the window can be found.
    QCOMPARE(driver({QStringLiteral("wait"), kTitle, QString::number(kWineTimeoutMs)}).exitCode, 0);

    // What it read from the registry, and the maps in its listing order.
    QCOMPARE(recorded(QStringLiteral("mode")), QStringLiteral("network"));
    QCOMPARE(recorded(QStringLiteral("player_name")), QStringLiteral("Jo Bloggs"));
    QCOMPARE(recorded(QStringLiteral("tcpip_address")), QStringLiteral("127.0.0.1"));
    QCOMPARE(recorded(QStringLiteral("use_connection")), QStringLiteral("valid"));
    QCOMPARE(recorded(QStringLiteral("map_index_read")), QStringLiteral("1"));
    const WineEnv::Result listed = driver({QStringLiteral("maps"), kTitle});
    QCOMPARE(listed.exitCode, 0);
    const QStringList maps = QString::fromUtf8(listed.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Compared as sets because the order of the combo is not fixed here; the size check after it
    // rules out a map listed twice.
    QCOMPARE(QSet<QString>(maps.begin(), maps.end()), QSet<QString>(kMaps.begin(), kMaps.end()));
    QCOMPARE(maps.size(), kMaps.size());
    QCOMPARE(QString::fromUtf8(driver({QStringLiteral("text"), kTitle, QStringLiteral("1004")}).output).trimmed(),
             QStringLiteral("Jo Bloggs"));
    // The expected map is taken from the listed order, since the map_index of 1 set above counts
    // positions in the combo, not file numbers.
    QCOMPARE(QString::fromUtf8(driver({QStringLiteral("text"), kTitle, QStringLiteral("1054")}).output).trimmed(),
             maps[1]);

    // A chosen map lands in the 32-bit view only, where a 32-bit GTA2 keeps it.
    QCOMPARE(driver({QStringLiteral("select-map"), kTitle, QStringLiteral("2")}).exitCode, 0);
    QTRY_COMPARE(recorded(QStringLiteral("map_index")), QStringLiteral("2"));
    QCOMPARE(m_wine.queryRegistry(kNetworkKey32, QStringLiteral("map_index")), std::optional(QStringLiteral("0x2")));
    // An empty optional means the value does not exist in the 64-bit view.
    QCOMPARE(m_wine.queryRegistry(kNetworkKey64, QStringLiteral("map_index")), std::optional<QString>());

    // Before the create button nobody answers enumeration.
    QTcpServer answers;
    QVERIFY(answers.listen(QHostAddress::LocalHost));
    QByteArray request;
    for (const std::uint8_t b : DplayEnumRequest::build(answers.serverPort()))
        request += char(b);
    QUdpSocket udp;
    udp.writeDatagram(request, QHostAddress::LocalHost, enumPort);
    // A false result after a full second without a connection is the expected outcome.
    QVERIFY(!answers.waitForNewConnection(1000));

    // The driver returns once the keystrokes are queued, not when the window has acted on them,
    // hence the longer polling below.
    QCOMPARE(driver({QStringLiteral("alt-c"), kTitle}).exitCode, 0);
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("create_pressed")), QStringLiteral("1"), 10000);
    // UDP does not resend, so hosting must be confirmed before the next datagram goes out.
    QTRY_COMPARE(recorded(QStringLiteral("hosting")), QString::number(enumPort));

    QByteArray otherGame = request;
    // Byte 28 is the first of the application id; changing it makes the request one for another
    // game.
    otherGame[28] = 0x21;
    udp.writeDatagram(otherGame, QHostAddress::LocalHost, enumPort);
    // The rejection is awaited before the valid request is sent, so the two outcomes cannot be
    // confused.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("enum_rejected")), QStringLiteral("application"), 10000);
    udp.writeDatagram(request, QHostAddress::LocalHost, enumPort);
    QVERIFY(answers.waitForNewConnection(10000));
    QTRY_COMPARE(recorded(QStringLiteral("enum_answered")), QString::number(answers.serverPort()));

    QVERIFY(closeStandin(standin, kTitle));
    // The closing entry has to be the very last line, so nothing may be recorded after it.
    QCOMPARE(record().last(), QStringLiteral("closed=1"));
}

void TestGta2Standin::titleFollowsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("german") << QStringLiteral("g") << QStringLiteral("Netzwerk GTA2");
    QTest::newRow("french") << QStringLiteral("f") << QStringLiteral("GTA2 en r\u00e9seau");
}

void TestGta2Standin::titleFollowsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QProcessEnvironment env;
    env.insert(QStringLiteral("GTA2_STANDIN_LANGUAGE"), language);
    env.insert(QStringLiteral("GTA2_STANDIN_ENUM_PORT"), QString::number(freePort()));
    QProcess *standin = startStandin({QStringLiteral("-n")}, env);
    QCOMPARE(driver({QStringLiteral("wait"), title, QString::number(kWineTimeoutMs)}).exitCode, 0);
    // FindWindowW ignores case, so the recorded title adds the exact comparison, accented letter
    // included.
    QCOMPARE(recorded(QStringLiteral("title")), title);
    QVERIFY(closeStandin(standin, title));
}

void TestGta2Standin::singlePlayerReadsDebugValues()
{
    QVERIFY(m_wine.importRegistry(
        QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\dma design ltd\\gta2\\Debug]\r\n"
                       "\"mapname\"=\"map1.gmp\"\r\n\"scriptName\"=\"-\"\r\n\"stylename\"=\"map1.sty\"\r\n"
                       "\"skip_frontend\"=dword:00000000\r\n")));
    const WineEnv::Result run = m_wine.run({m_folder + QStringLiteral("/gta2.exe")}, kWineTimeoutMs, m_folder,
                                           [this] {
                                               QProcessEnvironment env;
                                               env.insert(QStringLiteral("GTA2_STANDIN_RECORD"), m_record);
                                               return env;
                                           }());
    // Checked first, because an exit code means nothing if the run hit the time limit.
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(recorded(QStringLiteral("mode")), QStringLiteral("single"));
    QCOMPARE(recorded(QStringLiteral("debug.mapname")), QStringLiteral("map1.gmp"));
    QCOMPARE(recorded(QStringLiteral("debug.scriptName")), QStringLiteral("-"));
    QCOMPARE(recorded(QStringLiteral("debug.stylename")), QStringLiteral("map1.sty"));
    // A DWORD of zero is recorded as "0", which keeps it distinct from a value that is absent.
    QCOMPARE(recorded(QStringLiteral("debug.skip_frontend")), QStringLiteral("0"));
    // play_replay was not imported, and a null string shows that no line was recorded for it.
    QVERIFY(recorded(QStringLiteral("debug.play_replay")).isNull());
}

// The windows belong to processes under Wine, so the test itself needs no GUI application object.
QTEST_GUILESS_MAIN(TestGta2Standin)
#include "tst_gta2_standin.moc"
