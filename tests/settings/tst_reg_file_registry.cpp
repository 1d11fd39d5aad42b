/*
 * Runs a file-backed registry store against real files in a temporary folder. Tests write or
 * delete through one store, then check its memory, the bytes on disk, or a second store opened on
 * the same path, which stands for a restart. Other tests put a damaged file in place first and
 * look at the load report: loaded, kept aside or stuck. The folder is shared by all tests and
 * emptied before each one, so none may count on files left by another.
 */
#include "file_size_limit.h"
#include "settings/reg_file_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const QString kKey = QStringLiteral("SOFTWARE\\Anywhere Lobby");

RegValue text(const QString &value)
{
    return {RegType::Sz, value};
}

// Gives empty bytes when the file cannot be opened, so a missing file looks like an empty one.
// Tests where the difference matters check QFile::exists as well.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held. The QFile closes on return, so the bytes are on disk before a
// store opens the path. A failed check leaves just this helper, and the calling test runs on,
// already marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker keeps a missing value apart from a stored empty text, and a failed comparison then
// shows which of the two it was.
QString readText(RegFileRegistry &registry, const QString &key, const QString &name)
{
    const auto value = registry.read(RegRoot::CurrentUser, key, name);
    return value ? value->data.toString() : QStringLiteral("<missing>");
}

} // namespace

class TestRegFileRegistry : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so its path stays the same over all tests; the folder is
    // deleted with the object.
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("settings.reg")); }

private slots:
    // Qt Test calls this before each test function and again before each data row. Removing the
    // folder takes the folder itself away too, so it has to be made again.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void nothingStoredReadsEmptyAndCreatesNoFile()
    {
        RegFileRegistry registry(path());
        QVERIFY(!registry.read(RegRoot::CurrentUser, kKey, QStringLiteral("Username")));
        // A missing file is the normal first start and counts as loaded, not as a broken file.
        QCOMPARE(int(registry.loadReport().outcome), int(RegFileRegistry::LoadReport::Outcome::Loaded));
        QVERIFY(!QFile::exists(path()));
    }

    void writesSurviveARestart()
    {
        {
            RegFileRegistry registry(path());
            QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), text(QStringLiteral("Bob"))));
            QVERIFY(registry.write(RegRoot::CurrentUser, kKey + QStringLiteral("\\display"), QStringLiteral("Top"),
                                   text(QStringLiteral("120"))));
        }
        // The first store is gone by the end of the block above, so what is read here can come
        // only from the file.
        RegFileRegistry again(path());
        QCOMPARE(readText(again, kKey, QStringLiteral("Username")), QStringLiteral("Bob"));
        QCOMPARE(readText(again, kKey + QStringLiteral("\\display"), QStringLiteral("Top")), QStringLiteral("120"));
        // Only the settings file is left behind: no temporary files.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.reg")});
    }

    // Names and paths match whatever their case; the first spelling is the one kept.
    void foldsCase_data()
    {
        QTest::addColumn<QString>("writtenKey");
        QTest::addColumn<QString>("writtenName");
        QTest::addColumn<QString>("readKey");
        QTest::addColumn<QString>("readName");
        QTest::newRow("timestamp") << kKey << QStringLiteral("timestamp") << kKey << QStringLiteral("Timestamp");
        QTest::newRow("GTA2Folder") << kKey << QStringLiteral("GTA2Folder") << kKey << QStringLiteral("GTA2folder");
        QTest::newRow("key path") << QStringLiteral("software\\Anywhere Lobby") << QStringLiteral("Comment") << kKey
                                  << QStringLiteral("Comment");
        // The path is written with a closing backslash and read without one. Both must lead to the
        // same key.
        QTest::newRow("trailing separator") << QStringLiteral("SOFTWARE\\Anywhere Lobby\\display\\") << QStringLiteral("Top")
                                            << QStringLiteral("software\\anywhere lobby\\DISPLAY") << QStringLiteral("top");
        QTest::newRow("non-ASCII") << kKey << QStringLiteral("ÉTÉ") << kKey << QStringLiteral("été");
    }
    void foldsCase()
    {
        QFETCH(QString, writtenKey);
        QFETCH(QString, writtenName);
        QFETCH(QString, readKey);
        QFETCH(QString, readName);
        {
            RegFileRegistry registry(path());
            QVERIFY(registry.write(RegRoot::CurrentUser, writtenKey, writtenName, text(QStringLiteral("1"))));
            // Writes again under the other spelling. It must replace the first value, not add a
            // second one beside it.
            QVERIFY(registry.write(RegRoot::CurrentUser, readKey, readName, text(QStringLiteral("2"))));
            QCOMPARE(readText(registry, writtenKey, writtenName), QStringLiteral("2"));
        }
        RegFileRegistry again(path());
        QCOMPARE(readText(again, readKey, readName), QStringLiteral("2"));
        const QString file = QString::fromUtf8(contents(path()));
        // Exactly one line may hold the name, in its first spelling but with the newer data. For
        // the first row that is "timestamp"="2".
        QCOMPARE(file.count(QLatin1Char('"') + writtenName + QStringLiteral("\"=\"2\"")), 1);
        // The second spelling must not reach the file. In the key path row both names are
        // "Comment", so there the check has to be skipped.
        QVERIFY2(!file.contains(QLatin1Char('"') + readName + QLatin1Char('"')) || readName == writtenName, qPrintable(file));
    }

    void deleteReportsWhatWasMissing()
    {
        RegFileRegistry registry(path());
        // Nothing has been written yet, so the key itself is missing. Once the key exists, a
        // missing value gives a different result, as the check for "Other" shows.
        QCOMPARE(registry.remove(RegRoot::CurrentUser, kKey, QStringLiteral("Password")), RegistryBackend::DeleteResult::KeyNotOpenable);
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Password"), text(QStringLiteral("x"))));
        QCOMPARE(registry.remove(RegRoot::CurrentUser, kKey, QStringLiteral("Other")), RegistryBackend::DeleteResult::ValueNotDeleted);
        QCOMPARE(registry.remove(RegRoot::CurrentUser, kKey, QStringLiteral("PASSWORD")), RegistryBackend::DeleteResult::Deleted);
        RegFileRegistry again(path());
        QVERIFY(!again.read(RegRoot::CurrentUser, kKey, QStringLiteral("Password")));
    }

    // A write the disk cannot take fails as a whole: the old file stays, and so does the old value in memory.
    void fullDiskKeepsOldFileAndValue()
    {
        RegFileRegistry registry(path());
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), text(QStringLiteral("Bob"))));
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"), text(QStringLiteral("old"))));
        const QByteArray before = contents(path());
        {
            FileSizeLimit limit(4096);
            // 20000 characters cannot fit in 4096 bytes, so saving must fail and the new text must
            // be dropped from memory as well.
            QVERIFY(!registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"), text(QString(20000, QLatin1Char('z')))));
            QVERIFY(!registry.lastError().isEmpty());
            // A save writes the whole store, so this delete fits only if the failed text is really
            // gone from memory. Were it still there, this save would hit the limit too.
            QCOMPARE(registry.remove(RegRoot::CurrentUser, kKey, QStringLiteral("Username")), RegistryBackend::DeleteResult::Deleted);
        }
        // The delete was small enough to fit; the big write was not.
        QCOMPARE(readText(registry, kKey, QStringLiteral("Comment")), QStringLiteral("old"));
        QVERIFY(contents(path()).contains("\"Comment\"=\"old\""));
        QVERIFY(!contents(path()).contains("Username"));
        // Proves that the name was in the file to begin with, so its absence now is due to the
        // delete.
        QVERIFY(before.contains("Username"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.reg")});
    }

    void deleteOnFullDiskKeepsTheValue()
    {
        RegFileRegistry registry(path());
        // The long comment stays in the store, so even the file without the password is over 6000
        // bytes and cannot be saved under the 1024-byte limit set below. The delete must then be
        // undone in memory.
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Comment"), text(QString(6000, QLatin1Char('z')))));
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Password"), text(QStringLiteral("p"))));
        FileSizeLimit limit(1024);
        QCOMPARE(registry.remove(RegRoot::CurrentUser, kKey, QStringLiteral("Password")), RegistryBackend::DeleteResult::ValueNotDeleted);
        QCOMPARE(readText(registry, kKey, QStringLiteral("Password")), QStringLiteral("p"));
    }

    void folderThatCannotBeCreatedRefusesWrites()
    {
        // A regular file stands where a folder is needed, so creating the path fails for any user,
        // root included.
        writeFile(m_dir.filePath(QStringLiteral("plainfile")), "x");
        RegFileRegistry registry(m_dir.filePath(QStringLiteral("plainfile/sub/settings.reg")));
        QVERIFY(!registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), text(QStringLiteral("Bob"))));
        // The refused value must not linger in memory, where it would look stored until the next
        // start.
        QVERIFY(!registry.read(RegRoot::CurrentUser, kKey, QStringLiteral("Username")));
    }

    void missingFolderIsCreated()
    {
        RegFileRegistry registry(m_dir.filePath(QStringLiteral("a/b/settings.reg")));
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), text(QStringLiteral("Bob"))));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("a/b/settings.reg"))));
    }

    // An unreadable file is renamed, never overwritten, and the store starts empty.
    void unreadableFileIsKeptAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QByteArray garbage;
        // A fixed formula gives the same bytes on each run. The second byte is 138, or 0x8A, which
        // cannot begin a UTF-8 character.
        for (int i = 0; i < 4096; ++i)
            garbage.append(char((i * 131 + 7) % 256));
        QTest::newRow("garbage bytes") << garbage << QStringLiteral("not UTF-8");
        QTest::newRow("truncated") << QByteArray("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Anywhere Lobby]\r\n"
                                                 "\"Username\"=\"Bo")
                                   << QStringLiteral("line 4");
        QTest::newRow("other text") << QByteArray("username=Bob\n") << QStringLiteral("not a registry file");
        // One byte over the limit. Blanks are valid UTF-8, so the reason given has to be the size
        // and not the encoding.
        QTest::newRow("huge") << QByteArray(RegFileRegistry::kMaxFileBytes + 1, ' ') << QStringLiteral("larger than");
    }
    void unreadableFileIsKeptAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        writeFile(path(), bytes);
        RegFileRegistry registry(path());
        const RegFileRegistry::LoadReport &report = registry.loadReport();
        QCOMPARE(int(report.outcome), int(RegFileRegistry::LoadReport::Outcome::KeptAside));
        QVERIFY2(report.reason.contains(reason), qPrintable(report.reason));
        // Just the start of the name is checked, since what follows it differs from one broken
        // file to the next.
        QVERIFY(report.keptAsPath.startsWith(path() + QStringLiteral(".broken-")));
        QCOMPARE(contents(report.keptAsPath), bytes);
        QVERIFY(!QFile::exists(path()));

        QVERIFY(!registry.read(RegRoot::CurrentUser, kKey, QStringLiteral("Username")));
        QVERIFY(registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), text(QStringLiteral("Al"))));
        // Compared again after a write, because saving the new settings must not touch the copy
        // that was put aside.
        QCOMPARE(contents(report.keptAsPath), bytes);
        RegFileRegistry again(path());
        QCOMPARE(readText(again, kKey, QStringLiteral("Username")), QStringLiteral("Al"));
    }

    void secondBrokenFileGetsItsOwnName()
    {
        writeFile(path(), "junk");
        // The temporary store is gone after this statement, while the path is copied and stays
        // usable. The second load follows at once, so a name made from a coarse clock alone could
        // repeat and replace the first copy.
        const QString first = RegFileRegistry(path()).loadReport().keptAsPath;
        writeFile(path(), "more junk");
        const QString second = RegFileRegistry(path()).loadReport().keptAsPath;
        QVERIFY(first != second);
        QCOMPARE(contents(first), QByteArray("junk"));
        QCOMPARE(contents(second), QByteArray("more junk"));
    }

    void emptyFileIsNoCause()
    {
        // The parser refuses empty text, yet a file of zero bytes holds nothing worth keeping, so
        // the store treats it as a fresh start.
        writeFile(path(), "");
        RegFileRegistry registry(path());
        QCOMPARE(int(registry.loadReport().outcome), int(RegFileRegistry::LoadReport::Outcome::Loaded));
    }

    // Where the broken file cannot even be moved, nothing overwrites it.
    void unmovableBrokenFileIsLeftAlone()
    {
        // Root is not bound by folder permissions, so the rename would succeed and the case could
        // not arise.
        if (geteuid() == 0)
            QSKIP("root may rename in a read-only folder");
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/settings.reg");
        writeFile(file, "junk");
        // Without write permission on the folder the file can still be read, but not renamed or
        // replaced.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        RegFileRegistry registry(file);
        QCOMPARE(int(registry.loadReport().outcome), int(RegFileRegistry::LoadReport::Outcome::Stuck));
        // While the broken file sits at the settings path, a write must be refused, as saving
        // would destroy the one copy of it.
        QVERIFY(!registry.write(RegRoot::CurrentUser, kKey, QStringLiteral("Username"), text(QStringLiteral("Al"))));
        // Write permission is given back so that the file can be deleted when the temporary folder
        // is removed.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(contents(file), QByteArray("junk"));
    }
};

// A core application is enough here, since the store needs files but no display.
QTEST_GUILESS_MAIN(TestRegFileRegistry)
#include "tst_reg_file_registry.moc"
