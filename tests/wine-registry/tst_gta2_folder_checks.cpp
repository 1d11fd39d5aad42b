// The sound-bank check and the write test on a GTA2 folder.
#include "gta2/gta2_folder_checks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Builds a GTA2 folder in a temporary directory, runs Gta2FolderChecks on it and looks at the
// result, the chat lines and the files on disk. soundBanks takes its folder contents from
// soundBanks_data and fills each file with its own name, so a copy shows where it came from.
// writeTest goes through one success and two failures, and its steps depend on their order.
class TestGta2FolderChecks : public QObject {
    Q_OBJECT

private slots:
    void soundBanks_data();
    void soundBanks();
    void writeTest();
};

void TestGta2FolderChecks::soundBanks_data()
{
    QTest::addColumn<QStringList>("present");  // files under the folder
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("created");  // copies expected, each holding the wil file's content
    QTest::addColumn<QString>("message");      // "F" stands for the folder
    const QString wilRaw = QStringLiteral("data/audio/wil.raw");
    const QString wilSdt = QStringLiteral("data/audio/wil.sdt");
    QTest::newRow("slayer gets banks") << QStringList{wilRaw, wilSdt, QStringLiteral("data/slayer.sty")} << true
                                       << QStringList{QStringLiteral("data/audio/slayer.raw"), QStringLiteral("data/audio/slayer.sdt")} << QString();
    QTest::newRow("both") << QStringList{wilRaw, wilSdt, QStringLiteral("data/slayer.sty"), QStringLiteral("data/sanb.sty")} << true
                          << QStringList{QStringLiteral("data/audio/slayer.raw"), QStringLiteral("data/audio/slayer.sdt"),
                                         QStringLiteral("data/audio/sanb.raw"), QStringLiteral("data/audio/sanb.sdt")}
                          << QString();
    // sanb.raw is there before the check, and soundBanks reads it back to see that it was not
    // overwritten with wil.raw.
    QTest::newRow("sanb bank kept") << QStringList{wilRaw, wilSdt, QStringLiteral("data/sanb.sty"), QStringLiteral("data/audio/sanb.raw")}
                                    << true << QStringList{} << QString();
    // Without wil.sdt the check still succeeds and says nothing; the row after this one has
    // neither wil file and fails with a message about wil.raw.
    QTest::newRow("only wil.raw") << QStringList{wilRaw, QStringLiteral("data/slayer.sty")} << true << QStringList{} << QString();
    QTest::newRow("no banks") << QStringList{QStringLiteral("data/slayer.sty")} << false << QStringList{}
                              << QStringLiteral("Fdata/audio/wil.raw is missing.  Is F your correct GTA2 folder?");
}

void TestGta2FolderChecks::soundBanks()
{
    QFETCH(QStringList, present);
    QFETCH(bool, ok);
    QFETCH(QStringList, created);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder + QStringLiteral("data/audio")));
    for (const QString &name : present) {
        // Each QFile goes out of scope with its turn of the loop, which closes it and hands over
        // the buffered bytes before the check reads them.
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    QStringList lines;
    Gta2FolderChecks checks(folder, [&](ChatColour, const QString &text) { lines << text; });
    QCOMPARE(checks.checkAudioFiles(), ok);
    for (const QString &name : created) {
        QFile file(folder + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        // For data/audio/slayer.sdt the last three letters give data/audio/wil.sdt, the text
        // written into the file it must be copied from.
        QCOMPARE(file.readAll(), QStringLiteral("data/audio/wil.").toUtf8() + name.right(3).toUtf8());
    }
    if (present.contains(QStringLiteral("data/audio/sanb.raw"))) {
        QFile kept(folder + QStringLiteral("data/audio/sanb.raw"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("data/audio/sanb.raw"));
    }
    // Each capital F in the message becomes the folder, which ends in a slash, so
    // Fdata/audio/wil.raw gives a full path. A success must leave no lines at all.
    QCOMPARE(lines, message.isEmpty() ? QStringList{} : QStringList{QString(message).replace(QLatin1Char('F'), folder)});

    // Adds to the same lines, so it has to come after the comparison above.
    Gta2FolderChecks noFolder(QString(), [&](ChatColour, const QString &text) { lines << text; });
    if (!ok) {
        QVERIFY(!noFolder.checkAudioFiles());
        QCOMPARE(lines.last(), QStringLiteral("Where is GTA2 really installed?"));
    }
}

void TestGta2FolderChecks::writeTest()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder + QStringLiteral("data")));
    const auto noChat = [](ChatColour, const QString &) {};
    QVERIFY(Gta2FolderChecks(folder, noChat).writeTest().ok);
    QFile written(folder + QStringLiteral("data/writetest.dat"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("test\r\n"));

    // A folder without "data", and one where writetest.dat is a directory.
    const ActionResult noData = Gta2FolderChecks(folder + QStringLiteral("missing/"), noChat).writeTest();
    QVERIFY(!noData.ok);
    QVERIFY(!noData.reason.isEmpty());
    // The file has to go first, since mkpath cannot make a directory where a file of that name
    // exists.
    QVERIFY(QFile::remove(folder + QStringLiteral("data/writetest.dat")));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("data/writetest.dat")));
    const ActionResult onFolder = Gta2FolderChecks(folder, noChat).writeTest();
    QVERIFY(!onFolder.ok);
    QVERIFY(!onFolder.reason.isEmpty());
}

QTEST_GUILESS_MAIN(TestGta2FolderChecks)
#include "tst_gta2_folder_checks.moc"
