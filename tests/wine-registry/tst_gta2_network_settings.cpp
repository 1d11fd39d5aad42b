// GTA2's network settings as the lobby writes them, on a registry in memory: the values, their bytes,
// the "if absent" ones, and where a refused write or a too long address ends the routine.
#include "common/lobby_error.h"
#include "gta2/gta2_network_settings.h"
#include "settings/memory_registry.h"

#include <QtTest>

namespace {

// Taken from the class under test, so these tests check what lands under the key and not how the
// key is spelt; the Wine test writes the key out by hand.
const QString kNetwork = Gta2NetworkSettings::networkKey();
// Written out by hand, so lobbyValues also pins the key under which the lobby keeps its own
// values.
const QString kProgram = QStringLiteral("SOFTWARE\\Anywhere Lobby");

// The blob for "127.0.0.1", byte for byte.
const char *const kConnection127 =
    "60f518132c91d0119daa00a0c90a43cb0400000064000000"
    "c016d907afe0cf119c4e00a0c905425e10000000"
    "e05ee9367785cf11960c0080c7534e82"
    "a03232e6bf9dd0119cc100a0c905425e14000000"
    "3100320037002e0030002e0030002e0031000000";

// Refuses writes to HKEY_LOCAL_MACHINE, as Windows does for a user without administrator rights.
class NoMachineWrites : public MemoryRegistry {
public:
    // Returns false without calling the base class, so a refused value is not stored either.
    // Writes under the other roots go into memory as usual, and reads are inherited.
    bool write(RegRoot root, const QString &key, const QString &name, const RegValue &value) override
    {
        return root != RegRoot::LocalMachine && MemoryRegistry::write(root, key, name, value);
    }
};

// Inputs is filled by position and the five initializers are all strings, so a changed field order
// could still compile and mix up the values. The country comes as "name - code"; lobbyValues
// expects just the code to be stored.
Gta2NetworkSettings::Inputs inputs(const QString &address)
{
    return {address, QStringLiteral("/games/gta2/"), QStringLiteral("/opt/lobby/"), QStringLiteral("Slovenia - SI"),
            QStringLiteral("Jo Bloggs")};
}

} // namespace

// Apart from fullBlobFor127, which calls connectionBlob directly, each test fills its own registry
// in memory through write() and then reads single values back, so no test depends on what another
// one stored. A test with a _data partner runs once per row.
class TestGta2NetworkSettings : public QObject {
    Q_OBJECT

private slots:
    void addressValues_data();
    void addressValues();
    void fullBlobFor127();
    void valuesWhenAbsent_data();
    void valuesWhenAbsent();
    void presentValuesLeftAlone();
    void lobbyValues();
    void tooLongAddressEndsAfterTheAddress();
    void refusedMachineWriteEndsTheRoutine();
};

void TestGta2NetworkSettings::addressValues_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("addressSize");
    QTest::newRow("host") << QStringLiteral("127.0.0.1") << 20;
    QTest::newRow("local search") << QString() << 2;
    QTest::newRow("name") << QStringLiteral("gta2.example.net") << 34;
    // (86 + 1) * 2 = 174, and with the 80 bytes in front of the address the blob has 254, which
    // still fits in one byte. One character more makes 256, the case of
    // tooLongAddressEndsAfterTheAddress.
    QTest::newRow("longest") << QString(86, QLatin1Char('a')) << 174;
    // The o with its umlaut is one UTF-16 unit, so four characters give 10 bytes; counting UTF-8
    // bytes would give another size.
    QTest::newRow("non-latin") << QStringLiteral("h\u00f6st") << 10;
}

void TestGta2NetworkSettings::addressValues()
{
    QFETCH(QString, address);
    QFETCH(int, addressSize);
    MemoryRegistry registry;
    Gta2NetworkSettings(registry).write(inputs(address));

    const auto stringd = registry.read(RegRoot::LocalMachine, kNetwork, QStringLiteral("TCPIPAddrStringd"));
    // Leaves the test if the value is absent, before the optional is dereferenced.
    QVERIFY(stringd);
    QCOMPARE(stringd->type, RegType::Binary);
    const QByteArray bytes = stringd->data.toByteArray();
    QCOMPARE(bytes.size(), addressSize);
    // The last two bytes are the terminator, and two bytes make one character: (20 - 2) / 2 = 9.
    // For the empty address the length is 0, which compares equal to the null QString of the row.
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), (bytes.size() - 2) / 2), address);
    QCOMPARE(bytes.right(2), QByteArray(2, '\0'));
    QCOMPARE(registry.read(RegRoot::LocalMachine, kNetwork, QStringLiteral("TCPIPAddrStrings"))->data.toUInt(), quint32(addressSize));

    const QByteArray blob = registry.read(RegRoot::LocalMachine, kNetwork, QStringLiteral("UseConnectiond"))->data.toByteArray();
    QCOMPARE(blob.size(), 80 + addressSize);
    QCOMPARE(quint8(blob[20]), quint8(80 + addressSize)); // total size
    // The total is carried by byte 20 alone; the three bytes after it stay zero for every address
    // that is accepted.
    QCOMPARE(blob.mid(21, 3), QByteArray(3, '\0'));
    QCOMPARE(quint8(blob[76]), quint8(addressSize));      // string size
    // The blob ends with the same bytes as TCPIPAddrStringd, terminator included.
    QCOMPARE(blob.mid(80), bytes);
    QCOMPARE(registry.read(RegRoot::LocalMachine, kNetwork, QStringLiteral("UseConnections"))->data.toUInt(), quint32(80 + addressSize));
    QCOMPARE(registry.read(RegRoot::LocalMachine, kNetwork, QStringLiteral("PlayerName"))->data.toString(), QStringLiteral("Jo Bloggs"));
    // These flags belong to the user's part of the registry and are stored as the text "26", not
    // as a number.
    const auto sticky = registry.read(RegRoot::CurrentUser, QStringLiteral("Control Panel\\Accessibility\\StickyKeys"), QStringLiteral("Flags"));
    QCOMPARE(sticky->type, RegType::Sz);
    QCOMPARE(sticky->data.toString(), QStringLiteral("26"));
}

void TestGta2NetworkSettings::fullBlobFor127()
{
    QCOMPARE(Gta2NetworkSettings::connectionBlob(QStringLiteral("127.0.0.1")).toHex(), QByteArray(kConnection127));
    QCOMPARE(Gta2NetworkSettings::connectionBlob(QString()).size(), 82);
    // With no address, the first 76 bytes differ from the known blob just in the total at byte 20:
    // 80 + 2 = 82, or 0x52. The comparison stops before byte 76, because the string size there
    // differs too.
    QCOMPARE(Gta2NetworkSettings::connectionBlob(QString()).left(76), QByteArray::fromHex(kConnection127).left(76).replace(20, 1, "\x52"));
}

void TestGta2NetworkSettings::valuesWhenAbsent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariant>("data");
    const int dword = int(RegType::Dword);
    QTest::newRow("game_time_limit") << QStringLiteral("game_time_limit") << dword << QVariant(0u);
    QTest::newRow("f_limit") << QStringLiteral("f_limit") << dword << QVariant(10u);
    QTest::newRow("protocol_selected") << QStringLiteral("protocol_selected") << dword << QVariant(0u);
    QTest::newRow("UseProtocold") << QStringLiteral("UseProtocold") << int(RegType::Binary)
                                  << QVariant(QByteArray::fromHex("e05ee9367785cf11960c0080c7534e82"));
    // 16 is the length in bytes of UseProtocold, whose 32 hex digits also stand in the connection
    // blob from byte 44 on.
    QTest::newRow("UseProtocols") << QStringLiteral("UseProtocols") << dword << QVariant(16u);
}

// Missing ones get their defaults, and so do ones that read as empty.
void TestGta2NetworkSettings::valuesWhenAbsent()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QVariant, data);
    const RegValue expected{RegType(type), data};
    // The first pass starts without the value, the second with an empty text in its place. Each
    // needs a fresh registry, since the first leaves the default behind.
    for (const bool presetEmpty : {false, true}) {
        MemoryRegistry registry;
        if (presetEmpty)
            registry.write(RegRoot::LocalMachine, kNetwork, name, {RegType::Sz, QString()});
        Gta2NetworkSettings(registry).write(inputs(QStringLiteral("127.0.0.1")));
        const auto value = registry.read(RegRoot::LocalMachine, kNetwork, name);
        QVERIFY(value);
        // In the second pass this also shows that the empty text was replaced together with its
        // type.
        QCOMPARE(value->type, expected.type);
        if (expected.type == RegType::Dword)
            QCOMPARE(value->data.toUInt(), expected.data.toUInt());
        else
            QCOMPARE(value->data.toByteArray(), expected.data.toByteArray());
    }
}

void TestGta2NetworkSettings::presentValuesLeftAlone()
{
    MemoryRegistry registry;
    // The same five names as the rows of valuesWhenAbsent_data; a further "if absent" value
    // belongs in both lists.
    const QStringList names = {QStringLiteral("game_time_limit"), QStringLiteral("f_limit"), QStringLiteral("protocol_selected"),
                               QStringLiteral("UseProtocold"), QStringLiteral("UseProtocols")};
    // Whatever they hold, even of another type.
    for (const QString &name : names)
        registry.write(RegRoot::LocalMachine, kNetwork, name, {RegType::Sz, QString(QStringLiteral("kept ") + name)});
    // Text now stands where numbers and bytes are expected, so a routine that looked at the type
    // instead of at emptiness would overwrite it.
    Gta2NetworkSettings(registry).write(inputs(QString()));
    for (const QString &name : names) {
        const auto value = registry.read(RegRoot::LocalMachine, kNetwork, name);
        QCOMPARE(value->type, RegType::Sz);
        QCOMPARE(value->data.toString(), QStringLiteral("kept ") + name);
    }
}

void TestGta2NetworkSettings::lobbyValues()
{
    MemoryRegistry registry;
    Gta2NetworkSettings(registry).write(inputs(QString()));
    QCOMPARE(registry.read(RegRoot::CurrentUser, kProgram, QStringLiteral("GTA2folder"))->data.toString(), QStringLiteral("/games/gta2/"));
    QCOMPARE(registry.read(RegRoot::CurrentUser, kProgram, QStringLiteral("LBfolder"))->data.toString(), QStringLiteral("/opt/lobby/"));
    QCOMPARE(registry.read(RegRoot::CurrentUser, kProgram, QStringLiteral("Country"))->data.toString(), QStringLiteral("SI"));

    // An empty GTA2 folder keeps the stored one.
    Gta2NetworkSettings::Inputs noFolder = inputs(QString());
    noFolder.gta2Folder.clear();
    // Replaces the "/games/gta2/" left by the first call, so a second call that wrote the folder
    // after all, even as an empty text, would show.
    registry.write(RegRoot::CurrentUser, kProgram, QStringLiteral("GTA2folder"), {RegType::Sz, QStringLiteral("/kept/")});
    Gta2NetworkSettings(registry).write(noFolder);
    QCOMPARE(registry.read(RegRoot::CurrentUser, kProgram, QStringLiteral("GTA2folder"))->data.toString(), QStringLiteral("/kept/"));
}

// 87 characters no longer fit the blob's one-byte total: the address values are written, nothing after.
void TestGta2NetworkSettings::tooLongAddressEndsAfterTheAddress()
{
    MemoryRegistry registry;
    Gta2NetworkSettings settings(registry);
    // (87 + 1) * 2 = 176 bytes of address and 80 in front make 256, one more than a byte holds.
    try {
        settings.write(inputs(QString(87, QLatin1Char('a'))));
        QFAIL("no error raised");
    } catch (const LobbyError &e) {
        // The connection blob gave up, not a write.
        QCOMPARE(e.description(), QStringLiteral("Overflow"));
        // A refused write carries number 26001 instead, so number and text together tell the two
        // failures apart.
        QCOMPARE(e.number(), 6);
    }
    QCOMPARE(registry.read(RegRoot::LocalMachine, kNetwork, QStringLiteral("TCPIPAddrStrings"))->data.toUInt(), 176u);
    // UseProtocold is an "if absent" value and absent here, yet it must not appear: it comes after
    // the connection blob in the routine, unlike game_time_limit, which is the first machine value
    // written.
    for (const QString &name : {QStringLiteral("UseConnectiond"), QStringLiteral("UseConnections"), QStringLiteral("UseProtocold"),
                                QStringLiteral("PlayerName")})
        QVERIFY2(!registry.read(RegRoot::LocalMachine, kNetwork, name), qPrintable(name));
}

void TestGta2NetworkSettings::refusedMachineWriteEndsTheRoutine()
{
    NoMachineWrites registry;
    Gta2NetworkSettings settings(registry);
    try {
        settings.write(inputs(QStringLiteral("127.0.0.1")));
        QFAIL("no error raised");
    } catch (const LobbyError &e) {
        // The first of GTA2's own values is the one refused.
        QCOMPARE(e.number(), 26001);
        // The description names the value that failed, which fixes game_time_limit as the first
        // write under HKEY_LOCAL_MACHINE. Putting another machine value in front of it breaks this
        // test.
        QVERIFY2(e.description().contains(QStringLiteral("',Key: 'game_time_limit'")), qPrintable(e.description()));
    }
    // The lobby's own values and the StickyKeys flags came first.
    QVERIFY(registry.read(RegRoot::CurrentUser, kProgram, QStringLiteral("Country")));
    // What was written before the error stays: the routine ends there and does not undo its
    // earlier writes.
    QVERIFY(registry.read(RegRoot::CurrentUser, QStringLiteral("Control Panel\\Accessibility\\StickyKeys"), QStringLiteral("Flags")));
}

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestGta2NetworkSettings)
#include "tst_gta2_network_settings.moc"
