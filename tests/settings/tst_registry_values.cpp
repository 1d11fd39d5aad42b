/*
 * Checks how RegistryValues converts between Qt variants and typed registry values. Tests of
 * writing send a value through RegistryValues and inspect the backend directly, while tests of
 * reading put a RegValue into the backend and fetch it through RegistryValues, so a mistake shared
 * by both directions still shows. The backend is a local object in the test, so no stored value
 * passes from one row to the next. MemoryRegistry plays a store that takes writes, NullRegistry
 * one that refuses them, and failures are judged by the LobbyError they raise.
 */
#include "common/lobby_error.h"
#include "settings/memory_registry.h"
#include "settings/null_registry.h"
#include "settings/registry_values.h"

#include <QTest>

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Anywhere Lobby");

} // namespace

// Test columns hold their data by meta-type, so Qt has to know RegType before addColumn and QFETCH
// can carry it.
Q_DECLARE_METATYPE(RegType)

class TestRegistryValues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("LOBBY_TEST_PLACE", "Leeds");
        // Unset on purpose: a value inherited from the calling environment would be expanded, and
        // the row that expects the reference to stay would fail.
        qunsetenv("LOBBY_TEST_UNSET");
    }

    // The "%" rule picks the stored type of every text write; reads expand what was stored expandable.
    void textWrites_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<RegType>("storedType");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("plain") << QStringLiteral("hello") << RegType::Sz << QStringLiteral("hello");
        QTest::newRow("single percent") << QStringLiteral("100% fun") << RegType::Sz << QStringLiteral("100% fun");
        // The closing percent has to stand at least two places after the first. Here they are at 1
        // and 2, with nothing between them to name a variable, so the text stays Sz.
        QTest::newRow("two percents side by side") << QStringLiteral("a%%b") << RegType::Sz << QStringLiteral("a%%b");
        QTest::newRow("percents one apart") << QStringLiteral("%x%") << RegType::ExpandSz << QStringLiteral("%x%");
        QTest::newRow("reference expanded") << QStringLiteral("from %LOBBY_TEST_PLACE%!") << RegType::ExpandSz
                                            << QStringLiteral("from Leeds!");
        QTest::newRow("unset reference kept") << QStringLiteral("%LOBBY_TEST_UNSET% and %LOBBY_TEST_PLACE%") << RegType::ExpandSz
                                              << QStringLiteral("%LOBBY_TEST_UNSET% and Leeds");
        // The percents are at 0, 1 and 3. Measured from the first, the one at 3 is far enough
        // away, so the text is stored expandable even though the one at 1 is too close.
        QTest::newRow("only the first percent counts") << QStringLiteral("%%a%") << RegType::ExpandSz << QStringLiteral("%%a%");
        QTest::newRow("empty") << QString() << RegType::Sz << QString();
    }
    void textWrites()
    {
        QFETCH(QString, text);
        QFETCH(RegType, storedType);
        QFETCH(QString, readBack);
        MemoryRegistry backend;
        RegistryValues reg(backend);
        // Each row asks for Sz, including those stored as ExpandSz: the text decides the type, not
        // the caller's argument.
        reg.write(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"), RegType::Sz, text);
        const auto stored = backend.read(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"));
        QVERIFY(stored);
        QCOMPARE(stored->type, storedType);
        QCOMPARE(stored->data.toString(), text); // stored unexpanded
        RegType found = RegType::Binary;
        QCOMPARE(reg.read(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"), &found).toString(), readBack);
        QCOMPARE(found, storedType);
    }

    // Numbers read the same whether stored as text or DWORD.
    void reads_data()
    {
        QTest::addColumn<RegValue>("stored");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<RegType>("type");
        QTest::newRow("text") << RegValue{RegType::Sz, QStringLiteral("150")} << QVariant(QStringLiteral("150")) << RegType::Sz;
        QTest::newRow("dword") << RegValue{RegType::Dword, QVariant::fromValue(quint32(150))} << QVariant(qint32(150)) << RegType::Dword;
        // The same 32 bits read as signed: 4294967295 - 4294967296 = -1.
        QTest::newRow("dword is signed 32-bit") << RegValue{RegType::Dword, QVariant::fromValue(quint32(0xFFFFFFFF))}
                                                << QVariant(qint32(-1)) << RegType::Dword;
        // The length is given because a plain literal would end at the first zero byte. The bytes
        // are read highest first: 1 * 256 + 2 = 258.
        QTest::newRow("big-endian dword") << RegValue{RegType::DwordBigEndian, QByteArray("\x00\x00\x01\x02", 4)}
                                          << QVariant(qint32(258)) << RegType::DwordBigEndian;
        QTest::newRow("binary") << RegValue{RegType::Binary, QByteArray("\x01\x02", 2)} << QVariant(QByteArray("\x01\x02", 2))
                                << RegType::Binary;
        // The arg call puts a zero character between a and b. The read hands back the whole text
        // with the separator in it, not a list.
        QTest::newRow("multi text as stored") << RegValue{RegType::MultiSz, QStringLiteral("a%1b").arg(QChar(0))}
                                              << QVariant(QStringLiteral("a%1b").arg(QChar(0))) << RegType::MultiSz;
    }
    void reads()
    {
        QFETCH(RegValue, stored);
        QFETCH(QVariant, value);
        QFETCH(RegType, type);
        MemoryRegistry backend;
        // Stored past RegistryValues, since its write does not take a type such as MultiSz and
        // could not set up each row.
        backend.write(RegRoot::CurrentUser, kKey, QStringLiteral("Ping"), stored);
        RegType found = RegType::None;
        // Written as Ping and read as ping: value names are found whatever their case.
        const QVariant read = RegistryValues(backend).read(RegRoot::CurrentUser, kKey, QStringLiteral("ping"), &found);
        QCOMPARE(read, value);
        QCOMPARE(read.toInt(), value.toInt());
        QCOMPARE(found, type);
    }

    void missingReadsEmpty_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("missing value") << kKey;
        QTest::newRow("missing key") << QStringLiteral("SOFTWARE\\Nowhere");
    }
    void missingReadsEmpty()
    {
        QFETCH(QString, key);
        MemoryRegistry backend;
        // Creates the key with another value in it, so the first row meets an existing key without
        // the wanted value and the second no key at all.
        backend.write(RegRoot::CurrentUser, kKey, QStringLiteral("Other"), {RegType::Dword, QVariant::fromValue(quint32(1))});
        RegType found = RegType::Sz;
        const QVariant read = RegistryValues(backend).read(RegRoot::CurrentUser, key, QStringLiteral("Username"), &found);
        QVERIFY(!read.isValid());
        QCOMPARE(read.toString(), QString());
        QCOMPARE(read.toInt(), 0);
        QCOMPARE(found, RegType::Sz); // only a successful read sets the type
    }

    // Binary and DWORD writes take only their own kind of variant and write nothing otherwise.
    void typedWrites_data()
    {
        QTest::addColumn<RegType>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("written");
        QTest::newRow("binary from bytes") << RegType::Binary << QVariant(QByteArray("\x00\x01", 2)) << true;
        QTest::newRow("binary from text") << RegType::Binary << QVariant(QStringLiteral("01")) << false;
        QTest::newRow("dword from int") << RegType::Dword << QVariant(int(7)) << true;
        QTest::newRow("dword from short") << RegType::Dword << QVariant::fromValue(short(-2)) << true;
        QTest::newRow("dword from unsigned") << RegType::Dword << QVariant(uint(0xFFFFFFFF)) << true;
        QTest::newRow("dword from text") << RegType::Dword << QVariant(QStringLiteral("7")) << false;
        // Refused although 7 would fit: the variant's own type decides, not the size of its
        // number.
        QTest::newRow("dword from 64-bit") << RegType::Dword << QVariant(qint64(7)) << false;
        QTest::newRow("dword from double") << RegType::Dword << QVariant(7.0) << false;
        QTest::newRow("unknown type") << RegType::MultiSz << QVariant(QStringLiteral("x")) << false;
    }
    void typedWrites()
    {
        QFETCH(RegType, type);
        QFETCH(QVariant, value);
        QFETCH(bool, written);
        MemoryRegistry backend;
        // The call returns normally even for a variant it will not take, unlike the refusing store
        // below, which makes it raise an error.
        RegistryValues(backend).write(RegRoot::CurrentUser, kKey, QStringLiteral("map_index"), type, value);
        const auto stored = backend.read(RegRoot::CurrentUser, kKey, QStringLiteral("map_index"));
        QCOMPARE(stored.has_value(), written);
        if (!written)
            return;
        QCOMPARE(stored->type, type);
        // Going through 64 bits keeps the sign until the cast: short -2 becomes 4294967294, the
        // bit pattern the store should hold.
        if (type == RegType::Dword)
            QCOMPARE(stored->data.toUInt(), quint32(value.toLongLong()));
        else
            QCOMPARE(stored->data.toByteArray(), value.toByteArray());
    }

    // The exact texts callers show when the store refuses.
    void refusedWriteRaises26001_data()
    {
        QTest::addColumn<RegRoot>("root");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        // The number in the text is the Windows root handle as a signed 32-bit value: 0x80000001
        // for the current user is 2147483649 - 4294967296 = -2147483647. The local machine's
        // handle is one higher.
        QTest::newRow("current user") << RegRoot::CurrentUser << kKey
                                      << QStringLiteral("Failed to set registry value Key: '-2147483647',Section: 'SOFTWARE\\Anywhere Lobby',Key: 'Username' to value: 'Bob'");
        QTest::newRow("local machine") << RegRoot::LocalMachine << QStringLiteral("software\\dma design ltd\\gta2\\network")
                                       << QStringLiteral("Failed to set registry value Key: '-2147483646',Section: 'software\\dma design ltd\\gta2\\network',Key: 'Username' to value: 'Bob'");
    }
    void refusedWriteRaises26001()
    {
        QFETCH(RegRoot, root);
        QFETCH(QString, key);
        QFETCH(QString, message);
        NullRegistry backend;
        // Must stay exactly two lines above the write. Anything inserted between them, even a
        // comment, shifts the write and breaks the line check.
        const int line = __LINE__ + 2;
        try {
            RegistryValues(backend).write(root, key, QStringLiteral("Username"), RegType::Sz, QStringLiteral("Bob"));
            QFAIL("no error raised");
        } catch (const LobbyError &e) {
            QCOMPARE(e.number(), 26001);
            QCOMPARE(e.description(), message);
            QCOMPARE(e.source(), QStringLiteral("Anywhere Lobby.cRegistry"));
            // The failure's line is the caller's write, not a line inside the class.
            QCOMPARE(e.line(), line);
        }
    }

    void removeValue_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<bool>("valueExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << true << true << QString();
        QTest::newRow("missing key") << false << false
                                     << QStringLiteral("Failed to open key '-2147483647',Section: 'SOFTWARE\\Anywhere Lobby' for delete access");
        QTest::newRow("missing value") << true << false
                                       << QStringLiteral("Failed to delete registry Key: '-2147483647',Section: 'SOFTWARE\\Anywhere Lobby',Key: 'Password");
    }
    void removeValue()
    {
        QFETCH(bool, keyExists);
        QFETCH(bool, valueExists);
        QFETCH(QString, message);
        MemoryRegistry backend;
        // createKey alone gives a key without values, which is what separates the missing value
        // row from the missing key row.
        if (keyExists)
            backend.hive().createKey(RegRoot::CurrentUser, kKey);
        if (valueExists)
            backend.write(RegRoot::CurrentUser, kKey, QStringLiteral("Password"), {RegType::Binary, QByteArray("x")});
        QString raised;
        int raisedLine = 0;
        // Again counted to the remove call two lines down, so keep those lines together.
        const int line = __LINE__ + 2;
        try {
            RegistryValues(backend).remove(RegRoot::CurrentUser, kKey, QStringLiteral("Password"));
        } catch (const LobbyError &e) {
            QCOMPARE(e.number(), 26001);
            raised = e.description();
            raisedLine = e.line();
        }
        QCOMPARE(raised, message);
        // Without an error raisedLine keeps its 0, so success and failure go through the same two
        // comparisons.
        QCOMPARE(raisedLine, message.isEmpty() ? 0 : line);
        QVERIFY(!backend.read(RegRoot::CurrentUser, kKey, QStringLiteral("Password")));
    }
};

// Supplies a main with a QCoreApplication, so the tests run without a display. The moc output is
// included because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRegistryValues)
#include "tst_registry_values.moc"
