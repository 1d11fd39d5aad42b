/*
 * Drives a password protector through whole round trips: protect() turns text into a blob, and a
 * fresh protector over the same key source must read it back, while a damaged blob or a foreign
 * key must give nothing. Most tests use a protector built on a key file alone, in a temporary
 * folder that is emptied before each run. The last three go through DataProtector::createDefault()
 * instead and depend on the desktop session, so they skip themselves when the session is of
 * another kind.
 */
#include "platform/linux/key_file_key_source.h"
#include "platform/linux/secret_service_key_source.h"
#include "platform/linux/sodium_data_protector.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The key file is the one source in the list, so these tests give the same result in any desktop
// session. Each call builds a new protector, which stands for a later run of the program.
std::unique_ptr<SodiumDataProtector> keyFileProtector(const QString &path)
{
    std::vector<std::unique_ptr<SecretKeySource>> sources;
    sources.push_back(std::make_unique<KeyFileKeySource>(path));
    return std::make_unique<SodiumDataProtector>(std::move(sources));
}

// The desktop session the test runs in (set by isolated_session.sh); empty when run by hand.
QString session()
{
    // An unset variable gives an empty string, which matches none of "none", "hung" and
    // "unlocked", so all three session tests are skipped.
    return qEnvironmentVariable("LOBBY_KEYRING");
}

} // namespace

class TestSodiumDataProtector : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString keyPath() const { return m_dir.filePath(QStringLiteral("passwords.key")); }

private slots:
    // QTest calls this before every data row as well as every test, so no row finds a key file
    // left by the one before.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // This deletes the folder itself too, hence the mkpath() after it. The path stays the
        // same, so QTemporaryDir still cleans up at the end.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("password") << QByteArray("hunter2");
        QTest::newRow("UTF-8") << QStringLiteral("pässwörd 東京").toUtf8();
        QTest::newRow("long") << QByteArray(10000, 'x');
    }
    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        auto protector = keyFileProtector(keyPath());
        const auto blob = protector->protect(plain);
        QVERIFY(blob);
        // Every byte array contains the empty one, so the "empty" row has to be left out of this
        // check.
        QVERIFY(!plain.isEmpty() ? !blob->contains(plain) : true);
        // Byte 0 carries the format version and byte 1 the id of the key source. The "unknown
        // version" and "unknown key source" rows below overwrite these two bytes.
        QCOMPARE(quint8(blob->at(0)), SodiumDataProtector::kVersion);
        QCOMPARE(quint8(blob->at(1)), KeyFileKeySource::kId);
        // A later run (a new protector with the same key file) reads it.
        QCOMPARE(keyFileProtector(keyPath())->unprotect(*blob), std::optional<QByteArray>(plain));
    }

    void sameTextGivesDifferentBlobs()
    {
        auto protector = keyFileProtector(keyPath());
        // Both calls share one protector and so one key. Equal blobs would reveal that two stored
        // passwords are the same.
        QVERIFY(*protector->protect("pw") != *protector->protect("pw"));
    }

    // Anything but an intact blob under its own key reads as nothing.
    void damagedOrForeignBlobsFail_data()
    {
        // The number picks the case in the switch of the test. A new row needs its own case,
        // otherwise the blob stays intact, reads well and fails the test.
        QTest::addColumn<int>("damage");
        QTest::newRow("flipped byte in the text") << 0;
        QTest::newRow("flipped byte in the nonce") << 1;
        QTest::newRow("unknown version") << 2;
        QTest::newRow("unknown key source") << 3;
        QTest::newRow("truncated") << 4;
        QTest::newRow("another user's key") << 5;
        QTest::newRow("key file gone") << 6;
    }
    void damagedOrForeignBlobsFail()
    {
        QFETCH(int, damage);
        auto protector = keyFileProtector(keyPath());
        QByteArray blob = *protector->protect("secret");
        switch (damage) {
        case 0: blob[blob.size() - 1] = char(blob.at(blob.size() - 1) ^ 1); break;
        // Index 5 lies behind the two header bytes, so version and key source still read as valid.
        case 1: blob[5] = char(blob.at(5) ^ 0x80); break;
        case 2: blob[0] = 2; break;
        case 3: blob[1] = 9; break;
        // chop() cuts from the end, so this keeps the first 20 bytes, header included.
        case 4: blob.chop(blob.size() - 20); break;
        // protect("x") makes other.key first, so the read fails because of a wrong key and not a
        // missing one.
        case 5: protector = keyFileProtector(m_dir.filePath(QStringLiteral("other.key"))); protector->protect("x"); break;
        // The protector is rebuilt after the file is removed, so it has to look for the key on
        // disk.
        case 6: QFile::remove(keyPath()); protector = keyFileProtector(keyPath()); break;
        }
        QVERIFY(!protector->unprotect(blob));
        if (damage == 6)
            QVERIFY(!QFile::exists(keyPath())); // reading never makes a key
    }

    void keyFileIsOwnerOnly()
    {
        keyFileProtector(keyPath())->protect("x");
        QFile key(keyPath());
        QCOMPARE(key.size(), qint64(32));
        // On Unix, Qt reports the rights of the current user in the User flags on top of the Owner
        // flags. They are masked out so that only owner, group and others are compared.
        const QFileDevice::Permissions user = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        QCOMPARE(key.permissions() & ~user, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void loosenedKeyFileIsNarrowedAgain()
    {
        auto protector = keyFileProtector(keyPath());
        const QByteArray blob = *protector->protect("x");
        // setPermissions() replaces the whole set: the owner keeps read and write, and everyone
        // else gains read.
        QFile::setPermissions(keyPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QCOMPARE(keyFileProtector(keyPath())->unprotect(blob), std::optional<QByteArray>("x"));
        // Only unprotect() ran since the rights were loosened, so reading a blob is enough to
        // narrow them.
        QVERIFY(!(QFile::permissions(keyPath()) & QFileDevice::ReadOther));
    }

    void damagedKeyFileIsKeptAsideAndReplaced()
    {
        QFile key(keyPath());
        QVERIFY(key.open(QIODevice::WriteOnly));
        // Five bytes where a key file has 32, so this cannot pass for a key.
        key.write("short");
        key.close();
        auto protector = keyFileProtector(keyPath());
        const auto blob = protector->protect("x");
        QVERIFY(blob);
        QCOMPARE(QFile(keyPath()).size(), qint64(32));
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("passwords.key.broken-*")}).size(), 1);
    }

    void unwritableFolderGivesNoProtection()
    {
        QFile file(m_dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // "plain" is a file, so no folder can be made below it. This holds even for root, whom a
        // write-protected folder would not stop. protect() must then return nothing.
        QVERIFY(!keyFileProtector(m_dir.filePath(QStringLiteral("plain/sub/passwords.key")))->protect("x"));
    }

    // The platform protector in each kind of desktop session.
    void withoutKeyringUsesKeyFileAndSaysSo()
    {
        if (session() != QLatin1String("none") && session() != QLatin1String("hung"))
            QSKIP("needs a session without a working keyring (isolated_session.sh none|hung)");
        auto protector = DataProtector::createDefault(m_dir.path());
        QElapsedTimer timer;
        // The timer starts after createDefault(), so the limit covers the first protect() alone,
        // which is where a hung keyring would hold the user up.
        timer.start();
        const auto blob = protector->protect("pw");
        QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(blob);
        QCOMPARE(quint8(blob->at(1)), KeyFileKeySource::kId);
        QVERIFY(QFile::exists(keyPath()));
        QVERIFY(protector->notice().contains(QStringLiteral("key file")));
        QVERIFY(protector->notice().contains(QDir::toNativeSeparators(keyPath())));
        // The keyring is asked once per run: the second password costs no second wait.
        timer.restart();
        QVERIFY(protector->protect("pw2"));
        QVERIFY(timer.elapsed() < 500);
        QCOMPARE(protector->unprotect(*blob), std::optional<QByteArray>("pw"));
    }

    void keyringHoldsTheKey()
    {
        if (session() != QLatin1String("unlocked"))
            QSKIP("needs an unlocked keyring (isolated_session.sh unlocked)");
        // This protector is a temporary and gone after the statement, so the later one below
        // cannot get the key from it.
        const auto blob = DataProtector::createDefault(m_dir.path())->protect("pw");
        QVERIFY(blob);
        QCOMPARE(quint8(blob->at(1)), SecretServiceKeySource::kId);
        QVERIFY(!QFile::exists(keyPath()));
        // Another run finds the same key in the keyring.
        auto later = DataProtector::createDefault(m_dir.path());
        QCOMPARE(later->unprotect(*blob), std::optional<QByteArray>("pw"));
        QVERIFY(later->notice().isEmpty());
    }

    void keyFileBlobsStayReadableOnceKeyringAnswers()
    {
        if (session() != QLatin1String("unlocked"))
            QSKIP("needs an unlocked keyring (isolated_session.sh unlocked)");
        // The key file lies in the folder that createDefault() gets below, under the name it looks
        // for there.
        const QByteArray old = *keyFileProtector(keyPath())->protect("from before");
        auto protector = DataProtector::createDefault(m_dir.path());
        QCOMPARE(protector->unprotect(old), std::optional<QByteArray>("from before"));
        // The existing key file does not win: new text goes under the keyring's key while old
        // blobs stay readable.
        QCOMPARE(quint8(protector->protect("new")->at(1)), SecretServiceKeySource::kId);
    }
};

QTEST_GUILESS_MAIN(TestSodiumDataProtector)
#include "tst_sodium_data_protector.moc"
