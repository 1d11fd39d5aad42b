/*
 * Tests the lobby settings store against a real settings file in a temporary directory, while
 * GTA2's registry and the data protector are in-memory fakes. makeStore() hands the fakes to the
 * store but keeps raw pointers to them, so a test can inspect or steer them afterwards. Messages
 * from the store are collected in m_lines. init() removes the file and the collected messages
 * before each run, so a test that needs stored settings writes them first and then makes the
 * store.
 */
#include "common/lobby_error.h"
#include "fake_data_protector.h"
#include "settings/lobby_settings_store.h"
#include "settings/memory_registry.h"
#include "settings/registry_values.h"
#include "settings/session_setting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One message the store passed to its callback, kept so that tests can check its colour and
// wording.
struct Line {
    ChatColour colour;
    QString text;
};

// A file that cannot be opened reads as empty, so routesKeys() can search the settings file even
// when nothing has been written to it.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// These declarations let addColumn() and QFETCH carry the two types through QTest's data tables.
Q_DECLARE_METATYPE(RegRoot)
Q_DECLARE_METATYPE(SessionSetting)

class TestLobbySettingsStore : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and deleted together with the test object; init() clears just the
    // settings file in it.
    QTemporaryDir m_dir;
    QList<Line> m_lines;
    // Both pointers are non-owning and refer to the fakes of the latest makeStore() call. Use them
    // only while that store is alive.
    MemoryRegistry *m_gta2 = nullptr;
    FakeDataProtector *m_protector = nullptr;

    // Without a GTA2 registry the store receives a null pointer and m_gta2 is null too. The
    // callback captures this, so a store must not outlive the test object.
    std::unique_ptr<LobbySettingsStore> makeStore(bool withGta2Registry = true)
    {
        auto gta2 = withGta2Registry ? std::make_unique<MemoryRegistry>() : nullptr;
        // The raw pointers have to be taken before std::move(), which leaves the unique_ptrs
        // empty.
        m_gta2 = gta2.get();
        auto protector = std::make_unique<FakeDataProtector>();
        m_protector = protector.get();
        return std::make_unique<LobbySettingsStore>(m_dir.path(), nullptr, std::move(gta2), std::move(protector),
                                                    [this](ChatColour colour, const QString &text) { m_lines.append({colour, text}); });
    }
    QString filePath() const { return m_dir.filePath(QStringLiteral("settings.reg")); }
    // Replaces the whole file with the header, the program key and the given value lines, each of
    // which must end in CRLF. Call it before makeStore(): the store loads the file when it is
    // made. The QFile closes on return, so the data is on disk by then.
    void writeSettingsFile(const QByteArray &body)
    {
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Anywhere Lobby]\r\n" + body);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(filePath());
        m_lines.clear();
    }

    // The lobby's own keys live in the settings file; GTA2's and Windows' keys go to GTA2's registry.
    void routesKeys_data()
    {
        QTest::addColumn<RegRoot>("root");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("inFile");
        QTest::newRow("program key") << RegRoot::CurrentUser << QStringLiteral("SOFTWARE\\Anywhere Lobby") << true;
        // Subkeys belong to the file too, and key paths are compared without regard to case.
        QTest::newRow("display key, other case") << RegRoot::CurrentUser << QStringLiteral("software\\anywhere lobby\\Display") << true;
        // Begins with the program key's full text but is not a subkey of it, so a bare prefix
        // comparison would route it wrongly.
        QTest::newRow("look-alike key") << RegRoot::CurrentUser << QStringLiteral("SOFTWARE\\Anywhere Lobby2") << false;
        QTest::newRow("Windows location") << RegRoot::CurrentUser << QStringLiteral("Control Panel\\International\\Geo") << false;
        QTest::newRow("same path, other root") << RegRoot::LocalMachine << QStringLiteral("SOFTWARE\\Anywhere Lobby") << false;
        QTest::newRow("GTA2") << RegRoot::LocalMachine << QStringLiteral("software\\dma design ltd\\gta2\\network") << false;
    }
    void routesKeys()
    {
        QFETCH(RegRoot, root);
        QFETCH(QString, key);
        QFETCH(bool, inFile);
        auto store = makeStore();
        RegistryValues reg(store->registry());
        reg.write(root, key, QStringLiteral("Probe"), RegType::Sz, QStringLiteral("here"));
        // The store is still alive here, so this also shows that a write reaches the disk at once
        // and not at destruction.
        QCOMPARE(contents(filePath()).contains("\"Probe\"=\"here\""), inFile);
        // Looked up in lower case although written as "Probe", since value names ignore case as
        // well.
        QCOMPARE(m_gta2->read(root, key, QStringLiteral("probe")).has_value(), !inFile);
        QCOMPARE(reg.read(root, key, QStringLiteral("Probe")).toString(), QStringLiteral("here"));
    }

    // Reading a key that has no registry behind it gives an invalid value, while writing one
    // throws, so a caller learns that nothing was stored.
    void withoutGta2RegistryOtherKeysReadEmptyAndRefuseWrites()
    {
        auto store = makeStore(false);
        RegistryValues reg(store->registry());
        const QString gta2Key = QStringLiteral("software\\dma design ltd\\gta2\\network");
        QVERIFY(!reg.read(RegRoot::LocalMachine, gta2Key, QStringLiteral("PlayerName")).isValid());
        QVERIFY_THROWS_EXCEPTION(LobbyError,
                                 reg.write(RegRoot::LocalMachine, gta2Key, QStringLiteral("PlayerName"), RegType::Sz, QStringLiteral("Bob")));
        store->setProgramText(QStringLiteral("Username"), QStringLiteral("Bob")); // the own keys still work
        QCOMPARE(store->programText(QStringLiteral("username")), QStringLiteral("Bob"));
    }

    void brokenFileIsKeptAsideAndSaidOnce()
    {
        QFile file(filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is passed because the data starts with a zero byte, at which a plain C string
        // would end: 3 control bytes and 13 characters make 16.
        file.write("\x00\x01\x02 not settings", 16);
        // Closing flushes the bytes to disk before the store loads the file.
        file.close();
        auto store = makeStore();
        // The message has already arrived, before any setting is read, because the file is checked
        // while the store is being made.
        QCOMPARE(m_lines.size(), 1);
        QCOMPARE(m_lines.first().colour, ChatColour::Red);
        QVERIFY2(m_lines.first().text.contains(QStringLiteral(".broken-")), qPrintable(m_lines.first().text));
        QVERIFY(m_lines.first().text.contains(QStringLiteral("default settings")));
        QCOMPARE(store->programText(QStringLiteral("Username")), QString());
    }

    void goodFileSaysNothing()
    {
        writeSettingsFile("\"Username\"=\"Bob\"\r\n");
        auto store = makeStore();
        QVERIFY(m_lines.isEmpty());
        QCOMPARE(store->programText(QStringLiteral("Username")), QStringLiteral("Bob"));
    }

    void refusedWriteRaises26001AndKeepsOldValue()
    {
        writeSettingsFile("\"Username\"=\"Bob\"\r\n");
        auto store = makeStore();
        // The store has already loaded "Bob", so the file can go; the name must be free for the
        // folder. The final read of "Bob" is answered from memory.
        QFile::remove(filePath());
        QVERIFY(QDir().mkdir(filePath())); // a folder where the file must go: the rename cannot happen
        try {
            store->setProgramText(QStringLiteral("Username"), QStringLiteral("Al"));
            QFAIL("no error raised");
        } catch (const LobbyError &e) {
            QCOMPARE(e.number(), 26001);
            // The first number is HKEY_CURRENT_USER, 0x80000001, printed as a signed 32-bit value:
            // 2147483649 - 4294967296 = -2147483647.
            QCOMPARE(e.description(), QStringLiteral("Failed to set registry value Key: '-2147483647',Section: 'SOFTWARE\\Anywhere Lobby',Key: 'Username' to value: 'Al'"));
        }
        QVERIFY(!store->lastWriteError().isEmpty());
        // The failed write must not leave "Al" in memory either, or the running program and the
        // file would disagree.
        QCOMPARE(store->programText(QStringLiteral("Username")), QStringLiteral("Bob"));
        // QFile::remove() in init() does not delete a folder, so it has to go here or it would
        // block the settings file of the tests that follow.
        QDir().rmdir(filePath());
    }

    // A plain copy of a password is used once and from then on stored protected only.
    void plainPasswordIsMigrated_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("password");
        QTest::newRow("text") << QByteArray("\"Password\"=\"s3cret\"\r\n") << QStringLiteral("s3cret");
        QTest::newRow("other spelling") << QByteArray("\"PASSWORD\"=\"s3cret\"\r\n") << QStringLiteral("s3cret");
        // The bytes C3 A4 are "ä" in UTF-8, so this row also checks that the file is decoded as
        // UTF-8 and that the text survives protection.
        QTest::newRow("non-ASCII") << QByteArray("\"Password\"=\"p\xC3\xA4ss\"\r\n") << QStringLiteral("päss");
    }
    void plainPasswordIsMigrated()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, password);
        writeSettingsFile(stored);
        {
            // Reading is what triggers the migration. The inner scope then destroys this store, so
            // the checks below depend on what it saved to the file.
            auto store = makeStore();
            QCOMPARE(store->readProtected(QStringLiteral("Password")), password);
        }
        QVERIFY(!contents(filePath()).contains("s3cret"));
        QVERIFY(contents(filePath()).contains("=hex:46,41,4b,45")); // "FAKE": the protected blob
        // A new store knows just the file's contents, which proves that the binary value was
        // written out and can be turned back into the password.
        auto store = makeStore();
        const auto value = store->registry().read(RegRoot::CurrentUser, LobbySettingsStore::programKey(), QStringLiteral("Password"));
        QVERIFY(value);
        QCOMPARE(value->type, RegType::Binary);
        QCOMPARE(store->readProtected(QStringLiteral("password")), password);
    }

    void plainPasswordStaysUsableWhenProtectionFails()
    {
        writeSettingsFile("\"Password\"=\"s3cret\"\r\n");
        auto store = makeStore();
        // Set after the store has loaded the file and still effective, because the plain value is
        // protected on the first read and not during loading.
        m_protector->refuse = true;
        QCOMPARE(store->readProtected(QStringLiteral("Password")), QStringLiteral("s3cret"));
        QVERIFY(contents(filePath()).contains("s3cret")); // not lost, tried again next time
    }

    void protectedValues_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("read");
        QTest::newRow("missing") << QByteArray() << QString();
        // These three bytes lack the "FAKE" mark, so unprotect() returns nullopt and the caller
        // gets an empty string instead of an error.
        QTest::newRow("foreign blob reads empty") << QByteArray("\"HostPassword\"=hex:01,02,03\r\n") << QString();
        // 46,41,4b,45 is the mark and 79,78 is "yx", which reversed gives "xy".
        QTest::newRow("own blob") << QByteArray("\"HostPassword\"=hex:46,41,4b,45,79,78\r\n") << QStringLiteral("xy");
    }
    void protectedValues()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, read);
        writeSettingsFile(stored);
        auto store = makeStore();
        QCOMPARE(store->readProtected(QStringLiteral("HostPassword")), read);
        QCOMPARE(contents(filePath()).contains("HostPassword"), !stored.isEmpty()); // an unreadable blob is left as it is
    }

    void writeProtectedStoresBinaryAndRoundTrips()
    {
        auto store = makeStore();
        store->writeProtected(QStringLiteral("HamachiPassword"), QStringLiteral("hamachi pw"));
        const auto value = store->registry().read(RegRoot::CurrentUser, LobbySettingsStore::programKey(), QStringLiteral("HamachiPassword"));
        QVERIFY(value);
        QCOMPARE(value->type, RegType::Binary);
        QVERIFY(!contents(filePath()).contains("hamachi pw"));
        QCOMPARE(store->readProtected(QStringLiteral("HamachiPassword")), QStringLiteral("hamachi pw"));
    }

    // When protection is refused, writeProtected() throws and must not fall back to storing the
    // plain text.
    void refusedProtectionStoresNothing()
    {
        auto store = makeStore();
        m_protector->refuse = true;
        try {
            store->writeProtected(QStringLiteral("Password"), QStringLiteral("pw"));
            QFAIL("no error raised");
        } catch (const LobbyError &e) {
            QCOMPARE(e.number(), 26001);
            // The error for an ordinary write quotes the value, as in "to value: 'Al'". Here that
            // would expose the password, so its end with the closing quote must not appear.
            QVERIFY(!e.description().contains(QStringLiteral("pw'")));
        }
        QVERIFY(!store->hasProgramValue(QStringLiteral("Password")));
    }

    // Two writes under different names give one message, so the notice is remembered per store and
    // not per value.
    void protectionNoticeIsShownOnce()
    {
        auto store = makeStore();
        // Set after the store was made and still shown, so the store must ask for the notice later
        // than its construction.
        m_protector->noticeText = QStringLiteral("key file only");
        store->writeProtected(QStringLiteral("Password"), QStringLiteral("a"));
        store->writeProtected(QStringLiteral("HostPassword"), QStringLiteral("b"));
        QCOMPARE(m_lines.size(), 1);
        QCOMPARE(m_lines.first().text, QStringLiteral("key file only"));
    }

    // Session settings read their default when missing and are written only when they change.
    void sessionSettings_data()
    {
        QTest::addColumn<SessionSetting>("setting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("channel") << SessionSetting::Channel << QStringLiteral("IRCChannel") << QStringLiteral("#gta2lb");
        QTest::newRow("key") << SessionSetting::ChannelKey << QStringLiteral("IRCChannelKey") << QStringLiteral("plinkus");
        QTest::newRow("port") << SessionSetting::Port << QStringLiteral("IRCPort") << QStringLiteral("8067");
        QTest::newRow("TLS port") << SessionSetting::TlsPort << QStringLiteral("IRCTlsPort") << QStringLiteral("6697");
        QTest::newRow("placeholder") << SessionSetting::PlaceholderPassword << QStringLiteral("NickServPlaceholder") << QStringLiteral("x");
    }
    void sessionSettings()
    {
        QFETCH(SessionSetting, setting);
        QFETCH(QString, name);
        QFETCH(QString, fallback);
        auto store = makeStore();
        QCOMPARE(sessionSettingName(setting), name);
        QCOMPARE(sessionSetting(*store, setting), fallback);
        // Setting the default while nothing is stored must leave the value absent, so the setting
        // goes on following the built-in default.
        setSessionSetting(*store, setting, fallback);
        QVERIFY(!store->hasProgramValue(name));
        // A value that differs from the current one is stored under the setting's name, and from
        // then on it wins over the default.
        setSessionSetting(*store, setting, QStringLiteral("other"));
        QCOMPARE(store->programText(name), QStringLiteral("other"));
        QCOMPARE(sessionSetting(*store, setting), QStringLiteral("other"));
    }

    // Checks just the scheme, so the site addresses can change without touching this test.
    void sitesHaveDefaults()
    {
        auto store = makeStore();
        QVERIFY(sessionSetting(*store, SessionSetting::HelpSite).startsWith(QStringLiteral("https://")));
        QVERIFY(sessionSetting(*store, SessionSetting::HamachiSite).startsWith(QStringLiteral("https://")));
    }
};

QTEST_GUILESS_MAIN(TestLobbySettingsStore)
#include "tst_lobby_settings_store.moc"
