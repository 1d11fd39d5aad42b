// GTA2's registry under real Wine: the helper's operations one by one (GTA2's machine keys in the
// 32-bit view), and the network settings written through the lobby and read back from inside Wine,
// by `wine reg query` and by the GTA2 stand-in.
#include "gta2/gta2_network_settings.h"
#include "platform/linux/wine_gta2_registry.h"
#include "settings/memory_registry.h"
#include "settings/routing_registry.h"
#include "wine_env.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

constexpr int kWineTimeoutMs = 30000;
// In a 64-bit prefix, what a 32-bit program opens as HKLM\Software lies under Wow6432Node. reg is
// given the full path, so the tests can tell the two views apart.
const QString kNetwork32 = QStringLiteral("HKLM\\Software\\Wow6432Node\\dma design ltd\\gta2\\network");
// The same key in the 64-bit view, where the helper's writes must not turn up.
const QString kNetwork64 = QStringLiteral("HKLM\\Software\\dma design ltd\\gta2\\network");

// Two digits make one byte: the total size stands at byte 20 (digit 40), the address size at byte
// 76 (digit 152), and the address starts at byte 80 (digit 160). The rows of
// networkSettingsSeenInsideWine_data cut and patch the text at these places.
const char *const kConnection127 =
    "60f518132c91d0119daa00a0c90a43cb0400000064000000"
    "c016d907afe0cf119c4e00a0c905425e10000000"
    "e05ee9367785cf11960c0080c7534e82"
    "a03232e6bf9dd0119cc100a0c905425e14000000"
    "3100320037002e0030002e0030002e0031000000";

// With LOBBY_BINARY_DIR unset this yields a path under /bin, and initTestCase then skips the tests
// unless the helper happens to be there.
QString binary(const QString &name)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/") + name;
}

// reg's data column of a binary value as lower-case hex without separators.
QString hexOf(const std::optional<QString> &column)
{
    // Lower case comes first, because the pattern would otherwise drop A to F. For an absent value
    // the result is a text that equals no hex string, so a comparison fails and says why. Meant
    // for binary columns: a number such as 0x14 would come out as 014.
    return column ? column->toLower().remove(QRegularExpression(QStringLiteral("[^0-9a-f]"))) : QStringLiteral("<missing>");
}

} // namespace

class TestWineRegistry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void operations_data();
    void operations();
    void deletes();
    void refusesBadRequests();
    void networkSettingsSeenInsideWine_data();
    void networkSettingsSeenInsideWine();
    void standinReadsWhatTheLobbyWrote();

private:
    std::unique_ptr<WineGta2Registry> newRegistry();

    WineEnv m_wine;
    // Null until initTestCase has got past its skips and started Wine.
    std::unique_ptr<WineGta2Registry> m_registry;
    // Filled by the notify callback of every registry made by newRegistry, and not cleared between
    // tests.
    QStringList m_notices;
};

std::unique_ptr<WineGta2Registry> TestWineRegistry::newRegistry()
{
    WineGta2Registry::Options options;
    options.helperPath = binary(QStringLiteral("lobby-wine-helper.exe"));
    const QString prefix = m_wine.environment().value(QStringLiteral("WINEPREFIX"));
    // Holds a copy of the path, so the callback stays valid after this method has returned.
    options.prefix = [prefix] { return prefix; };
    // Appends to this object's m_notices, so a registry made here must not outlive the test
    // object.
    options.notify = [this](const QString &line) { m_notices << line; };
    options.logFile = m_wine.root() + QStringLiteral("/helper-wine.log");
    // Starting the helper may take 30 seconds, a single request 10.
    options.startTimeoutMs = kWineTimeoutMs;
    options.requestTimeoutMs = 10000;
    return std::make_unique<WineGta2Registry>(std::move(options));
}

void TestWineRegistry::initTestCase()
{
    // A QSKIP in initTestCase skips every test of the class, so a build without the Win32 programs
    // or a machine without the tools reports skipped tests, not failed ones.
    if (!QFile::exists(binary(QStringLiteral("lobby-wine-helper.exe"))))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    m_registry = newRegistry();
}

void TestWineRegistry::cleanupTestCase()
{
    // The helper runs inside the Wine environment, so it goes first and Wine stops afterwards.
    // After a skipped start the pointer is still null, and reset() does nothing.
    m_registry.reset();
    m_wine.stop();
}

void TestWineRegistry::operations_data()
{
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("regKey");      // where reg finds it
    QTest::addColumn<QString>("regNotAt");    // where it must not be; empty: no check
    QTest::addColumn<QString>("regData");     // reg's data column (binary: hex); reg prints ASCII only faithfully

    const int hklm = int(RegRoot::LocalMachine);
    const int hkcu = int(RegRoot::CurrentUser);
    // 256 bytes from 0 to 255, so a zero, a line break or a quote that got lost or changed on the
    // way to the helper would show.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += char(i);
    // Quotes, a semicolon and $(x) have to arrive as plain characters, without being cut, unquoted
    // or expanded. The key is spelt in lower case here and in mixed case in the next row, and both
    // are looked up in the 32-bit view.
    QTest::newRow("machine text, 32-bit view") << hklm << QStringLiteral("software\\dma design ltd\\gta2\\network") << QStringLiteral("PlayerName")
                                              << int(RegType::Sz) << QVariant(QStringLiteral("Jo \"Bloggs\" ; rm -rf $(x)"))
                                              << kNetwork32 << kNetwork64 << QStringLiteral("Jo \"Bloggs\" ; rm -rf $(x)");
    // 0xdeadbeef has its top bit set, so a signed conversion on the way would turn it negative.
    QTest::newRow("machine number") << hklm << QStringLiteral("SOFTWARE\\DMA Design Ltd\\GTA2\\Option") << QStringLiteral("f_limit")
                                    << int(RegType::Dword) << QVariant(0xdeadbeefu)
                                    << QStringLiteral("HKLM\\Software\\Wow6432Node\\dma design ltd\\gta2\\Option")
                                    << QStringLiteral("HKLM\\Software\\dma design ltd\\gta2\\Option") << QStringLiteral("0xdeadbeef");
    // The key ends in a backslash here, yet the value must land in the same key as without it.
    QTest::newRow("machine bytes, every value") << hklm << QStringLiteral("software\\dma design ltd\\gta2\\network\\") << QStringLiteral("Blob")
                                                << int(RegType::Binary) << QVariant(everyByte) << kNetwork32 << kNetwork64
                                                << QString::fromLatin1(everyByte.toHex());
    // The name holds a line break and the text must come back with %HOME% unexpanded. With no
    // expected reg data, this row checks just the way through the helper and back.
    QTest::newRow("user expandable text") << hkcu << QStringLiteral("Control Panel\\Accessibility\\StickyKeys") << QStringLiteral("Odd name\nwith line")
                                          << int(RegType::ExpandSz) << QVariant(QStringLiteral("%HOME%\\x"))
                                          << QStringLiteral("HKCU\\Control Panel\\Accessibility\\StickyKeys") << QString() << QString();
    // An empty name stands for the key's default value. The text goes beyond ASCII, so reg is not
    // asked about it.
    QTest::newRow("user default value") << hkcu << QStringLiteral("Software\\Lobby Test") << QString() << int(RegType::Sz)
                                        << QVariant(QStringLiteral("d\u00e9faut \u4e2d")) << QString() << QString() << QString();
}

void TestWineRegistry::operations()
{
    QFETCH(int, root);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QVariant, data);
    QFETCH(QString, regKey);
    QFETCH(QString, regNotAt);
    QFETCH(QString, regData);
    // First a round trip through the helper, then the same value as reg prints it, then its
    // absence in the other view.
    QVERIFY(m_registry->write(RegRoot(root), key, name, {RegType(type), data}));
    const auto back = m_registry->read(RegRoot(root), key, name);
    QVERIFY(back);
    QCOMPARE(int(back->type), type);
    if (RegType(type) == RegType::Dword)
        QCOMPARE(back->data.toUInt(), data.toUInt());
    else
        QCOMPARE(back->data, data);
    // Both columns must be filled: a row may name its key and still leave the data unchecked.
    if (!regKey.isEmpty() && !regData.isEmpty()) {
        const auto column = m_wine.queryRegistry(regKey, name);
        QVERIFY2(column, qPrintable(regKey));
        QCOMPARE(RegType(type) == RegType::Binary ? hexOf(column) : *column, regData);
    }
    // An empty optional means that reg did not find the value there.
    if (!regNotAt.isEmpty())
        QCOMPARE(m_wine.queryRegistry(regNotAt, name), std::optional<QString>());
    // The list is shared by the rows, so a notice from an earlier row fails the later ones too.
    QVERIFY(m_notices.isEmpty());
}

void TestWineRegistry::deletes()
{
    const QString key = QStringLiteral("software\\dma design ltd\\gta2\\Debug\\");
    QVERIFY(m_registry->write(RegRoot::LocalMachine, key, QStringLiteral("skip_frontend"), {RegType::Dword, 1u}));
    // The three results are told apart in turn: the value was there, the key exists without the
    // value, and the key itself does not exist.
    QCOMPARE(m_registry->remove(RegRoot::LocalMachine, key, QStringLiteral("skip_frontend")), RegistryBackend::DeleteResult::Deleted);
    QVERIFY(!m_registry->read(RegRoot::LocalMachine, key, QStringLiteral("skip_frontend")));
    // Asks reg as well, since the helper's own read could miss a value that was still in the
    // registry.
    QCOMPARE(m_wine.queryRegistry(QStringLiteral("HKLM\\Software\\Wow6432Node\\dma design ltd\\gta2\\Debug"), QStringLiteral("skip_frontend")),
             std::optional<QString>());
    QCOMPARE(m_registry->remove(RegRoot::LocalMachine, key, QStringLiteral("skip_frontend")), RegistryBackend::DeleteResult::ValueNotDeleted);
    QCOMPARE(m_registry->remove(RegRoot::LocalMachine, QStringLiteral("software\\no such key"), QStringLiteral("x")),
             RegistryBackend::DeleteResult::KeyNotOpenable);
    QVERIFY(!m_registry->read(RegRoot::CurrentUser, QStringLiteral("Software\\no such key"), QStringLiteral("x")));
}

// Types the helper does not write are refused on this side; the helper stays usable.
void TestWineRegistry::refusesBadRequests()
{
    QVERIFY(!m_registry->write(RegRoot::CurrentUser, QStringLiteral("Software\\Lobby Test"), QStringLiteral("multi"),
                               {RegType::MultiSz, QStringLiteral("a")}));
    // A valid request after the refused one shows that the helper still answers.
    QVERIFY(m_registry->write(RegRoot::CurrentUser, QStringLiteral("Software\\Lobby Test"), QStringLiteral("after"), {RegType::Dword, 7u}));
    QCOMPARE(m_registry->read(RegRoot::CurrentUser, QStringLiteral("Software\\Lobby Test"), QStringLiteral("after"))->data.toUInt(), 7u);
    QVERIFY(!m_registry->unavailable());
}

void TestWineRegistry::networkSettingsSeenInsideWine_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("addressHex");
    QTest::addColumn<QString>("connectionHex");
    QTest::addColumn<QString>("sizes"); // TCPIPAddrStrings, UseConnections
    QTest::newRow("host") << QStringLiteral("127.0.0.1") << QStringLiteral("3100320037002e0030002e0030002e0031000000")
                          << QString::fromLatin1(kConnection127) << QStringLiteral("0x14 0x64");
    // The blob for no address, made from the known one: 160 digits keep the 80 bytes in front of
    // the address, the total at digit 40 goes from 0x64 to 80 + 2 = 0x52, and the address size at
    // digit 152 from 0x14 to 0x02. The row then adds the two zero bytes of the terminator.
    QString empty = QString::fromLatin1(kConnection127).left(160);
    empty.replace(40, 2, QStringLiteral("52"));
    empty.replace(152, 2, QStringLiteral("02"));
    QTest::newRow("local search") << QString() << QStringLiteral("0000") << empty + QStringLiteral("0000") << QStringLiteral("0x2 0x52");
}

void TestWineRegistry::networkSettingsSeenInsideWine()
{
    QFETCH(QString, address);
    QFETCH(QString, addressHex);
    QFETCH(QString, connectionHex);
    QFETCH(QString, sizes);
    // One "if absent" value present beforehand stays as it was.
    QVERIFY(m_wine.importRegistry(QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n[%1]\r\n\"f_limit\"=dword:00000003\r\n")
                                      .arg(kNetwork32)));
    auto lobbyKeys = std::make_unique<MemoryRegistry>();
    // The registry is about to move into routing, so a plain pointer is kept for looking into it
    // at the end. It is good just as long as routing lives.
    MemoryRegistry *lobbyKeysSeen = lobbyKeys.get();
    RoutingRegistry routing(std::move(lobbyKeys), newRegistry());
    // The country is given as the bare code this time, without a name in front, and is stored
    // unchanged.
    Gta2NetworkSettings(routing).write({address, QStringLiteral("/games/gta2/"), QStringLiteral("/opt/lobby/"), QStringLiteral("SI"),
                                        QStringLiteral("Jo Bloggs")});

    QCOMPARE(hexOf(m_wine.queryRegistry(kNetwork32, QStringLiteral("TCPIPAddrStringd"))), addressHex);
    QCOMPARE(hexOf(m_wine.queryRegistry(kNetwork32, QStringLiteral("UseConnectiond"))), connectionHex);
    // Both sizes in one comparison, as reg prints numbers: "0x14 0x64" is 20 and 100.
    QCOMPARE(*m_wine.queryRegistry(kNetwork32, QStringLiteral("TCPIPAddrStrings")) + QLatin1Char(' ')
                 + *m_wine.queryRegistry(kNetwork32, QStringLiteral("UseConnections")),
             sizes);
    // The imported 3 must survive; the default would show as 0xa.
    QCOMPARE(m_wine.queryRegistry(kNetwork32, QStringLiteral("f_limit")), std::optional(QStringLiteral("0x3")));
    QCOMPARE(m_wine.queryRegistry(kNetwork32, QStringLiteral("game_time_limit")), std::optional(QStringLiteral("0x0")));
    QCOMPARE(m_wine.queryRegistry(kNetwork32, QStringLiteral("protocol_selected")), std::optional(QStringLiteral("0x0")));
    QCOMPARE(hexOf(m_wine.queryRegistry(kNetwork32, QStringLiteral("UseProtocold"))), QStringLiteral("e05ee9367785cf11960c0080c7534e82"));
    QCOMPARE(m_wine.queryRegistry(kNetwork32, QStringLiteral("UseProtocols")), std::optional(QStringLiteral("0x10")));
    QCOMPARE(m_wine.queryRegistry(kNetwork32, QStringLiteral("PlayerName")), std::optional(QStringLiteral("Jo Bloggs")));
    // This value sits under HKEY_CURRENT_USER like the lobby's own ones, yet it must reach Wine:
    // the routing goes by key and not by root.
    QCOMPARE(m_wine.queryRegistry(QStringLiteral("HKCU\\Control Panel\\Accessibility\\StickyKeys"), QStringLiteral("Flags")),
             std::optional(QStringLiteral("26")));
    // The lobby's own values stay out of Wine.
    QCOMPARE(lobbyKeysSeen->read(RegRoot::CurrentUser, QStringLiteral("SOFTWARE\\Anywhere Lobby"), QStringLiteral("Country"))->data.toString(),
             QStringLiteral("SI"));
    QCOMPARE(m_wine.queryRegistry(QStringLiteral("HKCU\\Software\\Anywhere Lobby"), QStringLiteral("Country")), std::optional<QString>());
}

// The stand-in reads its values the way the 32-bit GTA2 does and records what it found.
void TestWineRegistry::standinReadsWhatTheLobbyWrote()
{
    const QString folder = m_wine.root() + QStringLiteral("/gta2");
    const QString record = folder + QStringLiteral("/record.txt");
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/data")));
    // QFile::copy does not overwrite, so this relies on the folder being new in this environment.
    QVERIFY(QFile::copy(binary(QStringLiteral("gta2-standin/10.5/gta2.exe")), folder + QStringLiteral("/gta2.exe")));
    // Writes through m_registry without routing, so the lobby's own values go to it as well. The
    // test therefore has to stay behind networkSettingsSeenInsideWine, which ends by checking that
    // they are absent from Wine.
    Gta2NetworkSettings(*m_registry).write({QStringLiteral("10.1.2.3"), folder + QLatin1Char('/'), QStringLiteral("/opt/lobby/"),
                                           QStringLiteral("SI"), QStringLiteral("Stand In")});
    QProcessEnvironment env;
    env.insert(QStringLiteral("GTA2_STANDIN_RECORD"), record);
    QProcess *standin = m_wine.launch({folder + QStringLiteral("/gta2.exe"), QStringLiteral("-n")}, folder, env);
    const auto recorded = [&](const QString &key) {
        QFile file(record);
        QString value;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
                if (line.startsWith(key + QLatin1Char('=')))
                    value = line.mid(key.size() + 1);
            }
        }
        return value;
    };
    // launch does not wait for the program to finish, so the record is polled until the line is
    // there. The two comparisons after it look once, without waiting, and count on their lines
    // being written by then.
    QTRY_COMPARE_WITH_TIMEOUT(recorded(QStringLiteral("use_connection")), QStringLiteral("valid"), kWineTimeoutMs);
    QCOMPARE(recorded(QStringLiteral("player_name")), QStringLiteral("Stand In"));
    QCOMPARE(recorded(QStringLiteral("tcpip_address")), QStringLiteral("10.1.2.3"));
    const WineEnv::Result closed = m_wine.run({binary(QStringLiteral("standin-driver.exe")), QStringLiteral("close"), QStringLiteral("Network GTA2")},
                                              kWineTimeoutMs);
    QCOMPARE(closed.exitCode, 0);
    QVERIFY(standin->waitForFinished(kWineTimeoutMs));
}

QTEST_GUILESS_MAIN(TestWineRegistry)
#include "tst_wine_registry.moc"
