// The start-up search for GTA2 inside a Wine prefix (a fake drive_c tree, no Wine needed), and how
// the prefix is chosen.
#include "gta2/gta2_folder_search.h"
#include "platform/linux/wine_gta2_places.h"
#include "platform/linux/wine_prefix.h"
#include "settings/memory_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs the GTA2 search, the choice of prefix, the mapping of Windows paths and the decision
// whether Wine may start, mostly against a fake prefix in a temporary directory. init rebuilds
// that prefix before each test row, and install puts an empty gta2.exe into it where a row needs
// one. The App Paths entry is written to a MemoryRegistry made for the row. choosePrefix changes
// WINEPREFIX for the whole process and puts it back before it compares.
class TestGta2FolderSearch : public QObject {
    Q_OBJECT

private slots:
    void init();
    void search_data();
    void search();
    void choosePrefix_data();
    void choosePrefix();
    void windowsPaths_data();
    void windowsPaths();
    void wineOnlyForAPrefixHoldingGta2_data();
    void wineOnlyForAPrefixHoldingGta2();

private:
    // A folder below the temporary directory, so that init can delete it whole while m_dir itself
    // stays.
    QString prefix() const { return m_dir.path() + QStringLiteral("/prefix"); }
    void install(const QString &relativeFolder);

    QTemporaryDir m_dir;
};

void TestGta2FolderSearch::init()
{
    // Qt Test calls init before each data row as well. A gta2.exe left from an earlier row could
    // otherwise be found by the next search.
    QDir(prefix()).removeRecursively();
    QVERIFY(QDir().mkpath(prefix() + QStringLiteral("/drive_c/Program Files")));
}

void TestGta2FolderSearch::install(const QString &relativeFolder)
{
    QVERIFY(QDir().mkpath(prefix() + QLatin1Char('/') + relativeFolder));
    // Opening for writing creates the file, and it stays empty. A failing QVERIFY in this helper
    // marks the test as failed but returns only from install, so the caller goes on.
    QFile exe(prefix() + QLatin1Char('/') + relativeFolder + QStringLiteral("/gta2.exe"));
    QVERIFY(exe.open(QIODevice::WriteOnly));
}

void TestGta2FolderSearch::search_data()
{
    QTest::addColumn<QStringList>("installed"); // folders under the prefix holding gta2.exe
    QTest::addColumn<QString>("stored");        // under the prefix; empty: none stored
    QTest::addColumn<QString>("appPath");       // App Paths entry; empty: none
    QTest::addColumn<QString>("expected");      // under the prefix; "=stored": the stored text as it was

    const QString rockstar = QStringLiteral("drive_c/Program Files/Rockstar Games/GTA2");
    const QString rockstar86 = QStringLiteral("drive_c/Program Files (x86)/Rockstar Games/GTA2");
    const QString plain = QStringLiteral("drive_c/Program Files/GTA2");
    const QString plain86 = QStringLiteral("drive_c/Program Files (x86)/GTA2");
    const QString games = QStringLiteral("drive_c/Games/GTA 2");
    QTest::newRow("stored wins, slash added") << QStringList{games, rockstar} << games << QString() << games + QLatin1Char('/');
    QTest::newRow("stored without exe") << QStringList{rockstar} << games << QString() << rockstar + QLatin1Char('/');
    // This row and the next two each install two neighbours of the search order and expect the
    // earlier one: Rockstar Games, then its (x86) twin, then plain GTA2, then its (x86) twin.
    QTest::newRow("rockstar before x86") << QStringList{rockstar86, rockstar} << QString() << QString() << rockstar + QLatin1Char('/');
    QTest::newRow("x86 rockstar") << QStringList{rockstar86, plain} << QString() << QString() << rockstar86 + QLatin1Char('/');
    QTest::newRow("plain") << QStringList{plain, plain86} << QString() << QString() << plain + QLatin1Char('/');
    QTest::newRow("plain x86") << QStringList{plain86} << QString() << QString() << plain86 + QLatin1Char('/');
    QTest::newRow("other case") << QStringList{QStringLiteral("drive_c/Program Files/ROCKSTAR GAMES/gta2")} << QString() << QString()
                                << QStringLiteral("drive_c/Program Files/ROCKSTAR GAMES/gta2/");
    // The file name is cut off, C: becomes drive_c, and the folder names take their spelling on
    // disk, which gives drive_c/Games/GTA 2/.
    QTest::newRow("app paths") << QStringList{games} << QString() << QStringLiteral("C:\\GAMES\\gta 2\\gta2.exe") << games + QLatin1Char('/');
    QTest::newRow("app paths too short") << QStringList{} << QString() << QStringLiteral("gta2.exe") << QStringLiteral("=stored");
    QTest::newRow("app paths not a drive") << QStringList{} << QString() << QStringLiteral("\\\\server\\gta2\\gta2.exe")
                                           << QStringLiteral("=stored");
    // The stored folder holds no gta2.exe, yet it comes back unchanged, without the slash that a
    // found folder gets.
    QTest::newRow("nothing") << QStringList{} << games << QString() << QStringLiteral("=stored");
}

void TestGta2FolderSearch::search()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, stored);
    QFETCH(QString, appPath);
    QFETCH(QString, expected);
    for (const QString &folder : installed)
        install(folder);
    MemoryRegistry registry;
    // The empty value name is the key's default value, where App Paths keeps the full path of the
    // program.
    if (!appPath.isEmpty())
        registry.write(RegRoot::LocalMachine, Gta2FolderSearch::appPathsKey(), QString(), {RegType::Sz, appPath});
    WineGta2Places places(prefix());
    const QString storedPath = stored.isEmpty() ? QString() : prefix() + QLatin1Char('/') + stored;
    const QString found = Gta2FolderSearch::find(storedPath, places, registry);
    QCOMPARE(found, expected == QLatin1String("=stored") ? storedPath : prefix() + QLatin1Char('/') + expected);
}

void TestGta2FolderSearch::choosePrefix_data()
{
    QTest::addColumn<QString>("winePrefix");
    QTest::addColumn<QString>("gta2Folder");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath() + QStringLiteral("/.wine");
    QTest::newRow("WINEPREFIX first") << QStringLiteral("/p/x/") << QStringLiteral("/a/drive_c/GTA2/") << QStringLiteral("/p/x");
    QTest::newRow("drive_c above") << QString() << QStringLiteral("/a/b/drive_c/Program Files/GTA2/") << QStringLiteral("/a/b");
    // Cutting at the last drive_c leaves /a/drive_c/x; cutting at the first would give /a.
    QTest::newRow("innermost drive_c") << QString() << QStringLiteral("/a/drive_c/x/drive_c/GTA2/") << QStringLiteral("/a/drive_c/x");
    QTest::newRow("outside any prefix") << QString() << QStringLiteral("/games/gta2/") << home;
    QTest::newRow("no folder") << QString() << QString() << home;
}

void TestGta2FolderSearch::choosePrefix()
{
    QFETCH(QString, winePrefix);
    QFETCH(QString, gta2Folder);
    QFETCH(QString, expected);
    const QByteArray saved = qgetenv("WINEPREFIX");
    // qgetenv gives an empty result both for an unset variable and for one set to nothing, so
    // wasSet decides how to restore it.
    const bool wasSet = qEnvironmentVariableIsSet("WINEPREFIX");
    if (winePrefix.isEmpty())
        qunsetenv("WINEPREFIX");
    else
        qputenv("WINEPREFIX", winePrefix.toUtf8());
    const QString chosen = WinePrefix::choose(gta2Folder);
    // Restored before the comparison because a failing QCOMPARE returns at once and would leave
    // the row's WINEPREFIX for the tests that follow.
    if (wasSet)
        qputenv("WINEPREFIX", saved);
    else
        qunsetenv("WINEPREFIX");
    QCOMPARE(chosen, expected);
}

void TestGta2FolderSearch::windowsPaths_data()
{
    QTest::addColumn<QString>("windowsPath");
    QTest::addColumn<QString>("expected"); // relative to the prefix; empty: not mappable
    QTest::newRow("folder") << QStringLiteral("C:\\Program Files\\GTA2\\") << QStringLiteral("drive_c/Program Files/GTA2/");
    // Program Files exists because init makes it, so its spelling comes from disk. No gta2 folder
    // exists here, so that part stays as typed.
    QTest::newRow("lower-case drive, slashes") << QStringLiteral("c:/program files/gta2") << QStringLiteral("drive_c/Program Files/gta2");
    QTest::newRow("climbing out") << QStringLiteral("C:\\..\\..\\etc") << QString();
    QTest::newRow("relative") << QStringLiteral("GTA2\\gta2.exe") << QString();
    // init makes no dosdevices folder, so nothing in this prefix tells where Q: leads.
    QTest::newRow("unknown drive") << QStringLiteral("Q:\\GTA2\\") << QString();
}

void TestGta2FolderSearch::windowsPaths()
{
    QFETCH(QString, windowsPath);
    QFETCH(QString, expected);
    const QString mapped = WinePrefix::toUnixPath(prefix(), windowsPath);
    QCOMPARE(mapped, expected.isEmpty() ? QString() : prefix() + QLatin1Char('/') + expected);
}

// Wine makes a prefix that is missing: it is started only for one that exists while the GTA2 folder
// holds gta2.exe, and otherwise the player reads what was looked for.
void TestGta2FolderSearch::wineOnlyForAPrefixHoldingGta2_data()
{
    QTest::addColumn<bool>("madeByWine"); // system.reg is there
    QTest::addColumn<QString>("gta2Folder"); // below the prefix; "-": none chosen
    QTest::addColumn<QString>("told");       // empty: Wine may start

    const QString installed = QStringLiteral("drive_c/Program Files/Rockstar Games/GTA2/");
    QTest::newRow("prefix holding GTA2") << true << installed << QString();
    // The folder and its gta2.exe are there in this row too, but neither system.reg nor dosdevices
    // is, and that is enough to refuse.
    QTest::newRow("no prefix") << false << installed << QStringLiteral("Wine is not started: there is no Wine prefix at %1 (looked for its system.reg and dosdevices folder)");
    QTest::newRow("prefix without GTA2 in the folder") << true << QStringLiteral("drive_c/empty/")
                                                       << QStringLiteral("Wine is not started: looked for gta2.exe in %1/drive_c/empty/ and found none.");
    QTest::newRow("prefix, no folder: the install places")
        << true << QStringLiteral("-")
        << QStringLiteral("Wine is not started: looked for gta2.exe in %1/drive_c/Program Files/Rockstar Games/GTA2/, "
                          "%1/drive_c/Program Files (x86)/Rockstar Games/GTA2/, %1/drive_c/Program Files/GTA2/, "
                          "%1/drive_c/Program Files (x86)/GTA2/ and found none.");
}

void TestGta2FolderSearch::wineOnlyForAPrefixHoldingGta2()
{
    QFETCH(bool, madeByWine);
    QFETCH(QString, gta2Folder);
    QFETCH(QString, told);
    // The row with drive_c/empty/ installs GTA2 here as well, so it shows that a copy elsewhere in
    // the prefix does not help when the chosen folder lacks gta2.exe.
    if (gta2Folder != QLatin1String("-"))
        install(QStringLiteral("drive_c/Program Files/Rockstar Games/GTA2"));
    QVERIFY(QDir().mkpath(prefix() + QStringLiteral("/drive_c/empty")));
    if (madeByWine) {
        QFile registry(prefix() + QStringLiteral("/system.reg"));
        QVERIFY(registry.open(QIODevice::WriteOnly));
    }
    const QString folder = gta2Folder == QLatin1String("-") ? QString() : prefix() + QLatin1Char('/') + gta2Folder;
    const QString refusal = WineGta2Places::gta2Refusal(prefix(), folder);
    // An empty refusal means Wine may start. Otherwise arg puts the prefix in place of every %1,
    // and only the beginning is compared, so the message may go on after it.
    if (told.isEmpty())
        QCOMPARE(refusal, QString());
    else
        QVERIFY2(refusal.startsWith(told.arg(prefix())), qPrintable(refusal));
}

QTEST_GUILESS_MAIN(TestGta2FolderSearch)
#include "tst_gta2_folder_search.moc"
