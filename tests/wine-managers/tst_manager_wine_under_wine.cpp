// GTA2 in a Wine manager's prefix, under the real Wine: the lobby finds GTA2 there and reaches the
// prefix's registry through that manager's Wine build, here a stand-in that records its calls and
// then runs the real Wine. A Flatpak manager's build is never run; the system's Wine is used, and the
// player is told why once.
#include "platform/linux/wine_gta2_places.h"
#include "platform/linux/wine_gta2_registry.h"
#include "platform/linux/wine_setup_finder.h"
#include "wine_env.h"

#include "written_file.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds the path from LOBBY_BINARY_DIR. With the variable unset this becomes "/bin/<name>", so
// the existence check in initTestCase normally ends in a skip.
QString binary(const QString &name)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + u"/bin/"_s + name;
}

// A Wine build in `bin` whose programs note each call (program, prefix, server) in `log`, then run
// the system's.
void writeRecordingBuild(const QString &bin, const QString &log)
{
    for (const QString &program : {u"wine"_s, u"wineserver"_s}) {
        const QString real = QStandardPaths::findExecutable(program);
        // Both scripts append to one log, which first comes into being with the first call. exec
        // hands the process over to the real program, so its exit code and output are what the
        // caller gets, and "$@" keeps arguments with spaces whole.
        writeFile(bin + u'/' + program,
                  "#!/bin/sh\necho \"" + program.toUtf8() + " WINEPREFIX=$WINEPREFIX WINESERVER=$WINESERVER\" >> '" + log.toUtf8()
                      + "'\nexec '" + real.toUtf8() + "' \"$@\"\n",
                  true);
    }
}

} // namespace

class ManagerWineUnderWineTest : public QObject {
    Q_OBJECT

private slots:
    // A skip or failure here keeps the data rows from running at all; cleanupTestCase is still
    // called afterwards.
    void initTestCase();
    void cleanupTestCase();
    void registryThroughTheManagersWine_data();
    void registryThroughTheManagersWine();

private:
    // Started once and shared by the rows, so what one row writes to the registry is still there
    // for the next.
    WineEnv m_wine;
    QString m_prefix;
    // Ends in a slash, because file names are appended to it directly.
    QString m_gta2Folder;
};

void ManagerWineUnderWineTest::initTestCase()
{
    if (!QFile::exists(binary(u"lobby-wine-helper.exe"_s)))
        QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
    if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable(u"not installed: "_s + missing));
    QString error;
    QVERIFY2(m_wine.start(&error), qPrintable(error));
    m_prefix = m_wine.environment().value(u"WINEPREFIX"_s);
    m_gta2Folder = m_prefix + u"/drive_c/Program Files/Rockstar Games/GTA2/"_s;
    // Two bytes are enough: the game only has to be found, and nothing here runs it.
    writeFile(m_gta2Folder + u"gta2.exe"_s, "MZ");
}

void ManagerWineUnderWineTest::cleanupTestCase()
{
    m_wine.stop();
}

void ManagerWineUnderWineTest::registryThroughTheManagersWine_data()
{
    QTest::addColumn<QString>("manager");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bin");      // where the manager's build is, below home
    QTest::addColumn<bool>("buildRuns");   // whether the lobby may run it
    QTest::newRow("Lutris") << u"lutris"_s << u"Lutris: Grand Theft Auto 2"_s << u".local/share/lutris/runners/wine/lutris-7.2/bin"_s << true;
    QTest::newRow("Bottles") << u"bottles"_s << u"Bottles: gta2"_s << u".local/share/bottles/runners/soda-7.0-9/bin"_s << true;
    QTest::newRow("PlayOnLinux") << u"playonlinux"_s << u"PlayOnLinux: GTA2"_s << u".PlayOnLinux/wine/linux-amd64/3.0.3/bin"_s << true;
    // The build is written for this row too, so an empty log shows that it was passed over, not
    // that there was nothing to run.
    QTest::newRow("Bottles from Flatpak") << u"flatpak"_s << u"Bottles: gta2"_s << u".var/app/com.usebottles.bottles/data/bottles/runners/soda-7.0-9/bin"_s
                                          << false;
}

void ManagerWineUnderWineTest::registryThroughTheManagersWine()
{
    QFETCH(QString, manager);
    QFETCH(QString, name);
    QFETCH(QString, bin);
    QFETCH(bool, buildRuns);
    QTemporaryDir root;
    const QString home = root.path() + u"/home"_s;
    const QString log = root.path() + u"/calls.log"_s;
    writeRecordingBuild(home + u'/' + bin, log);
    const QByteArray prefix = m_prefix.toUtf8();
    // Each manager's files are made to point at the one shared prefix. Lutris names it in the
    // game's file, and Bottles takes it as a custom path.
    if (manager == u"lutris"_s) {
        writeFile(home + u"/.config/lutris/games/grand-theft-auto-2-1701234567.yml"_s,
                  "game:\n  exe: " + m_gta2Folder.toUtf8() + "gta2.exe\n  prefix: " + prefix + "\nwine:\n  version: lutris-7.2\n");
    } else if (manager == u"bottles"_s || manager == u"flatpak"_s) {
        const QString data = manager == u"bottles"_s ? u"/.local/share/bottles"_s : u"/.var/app/com.usebottles.bottles/data/bottles"_s;
        writeFile(home + data + u"/bottles/gta2/bottle.yml"_s, "Name: gta2\nCustom_Path: true\nPath: " + prefix + "\nRunner: soda-7.0-9\nArch: win64\n");
    } else {
        // PlayOnLinux has no setting for the path: a prefix is a folder below wineprefix and its
        // name is the folder's. A link called GTA2 therefore stands in for it, and the build is
        // named by a file inside the prefix.
        QVERIFY(QDir().mkpath(home + u"/.PlayOnLinux/wineprefix"_s));
        QVERIFY(QFile::link(m_prefix, home + u"/.PlayOnLinux/wineprefix/GTA2"_s));
        writeFile(m_prefix + u"/playonlinux.cfg"_s, "ARCH=amd64\nVERSION=3.0.3\n");
    }

    // The lobby finds GTA2 in the manager's prefix, by the manager's name for it.
    const QList<WineSetup> setups = WineSetupFinder::find(home, QProcessEnvironment(), QString());
    const QList<Gta2Copy> copies = WineGta2Places(home + u"/.wine"_s, [setups] { return setups; }).copies();
    // Must hold before copies[0] is used below.
    QCOMPARE(copies.size(), 1);
    QCOMPARE(copies[0].name, name);
    // Canonical paths are compared because the PlayOnLinux copy is reached through the link and so
    // is spelled differently.
    QCOMPARE(QFileInfo(copies[0].folder).canonicalFilePath(), QFileInfo(m_gta2Folder).canonicalFilePath());
    QCOMPARE(copies[0].problem.isEmpty(), buildRuns);

    // A write goes through the helper, under the Wine the prefix's setup names.
    QStringList told;
    WineGta2Registry::Options options;
    options.helperPath = binary(u"lobby-wine-helper.exe"_s);
    // The prefix as the finder spelled it, not m_prefix: setupOf looks it up by this text, and the
    // log is later searched for it. For PlayOnLinux it is the link below home.
    const QString setupPrefix = setups.value(0).prefix;
    options.prefix = [setupPrefix] { return setupPrefix; };
    options.setupFor = [setups](const QString &p) { return WineSetupFinder::setupOf(p, setups); };
    // Captures told by reference, so told has to be declared before the registry and outlive it.
    options.notify = [&told](const QString &line) { told << line; };
    options.environment = m_wine.environment();
    // Without WINEPREFIX in the environment, the prefix can only reach Wine through
    // options.prefix.
    options.environment.remove(u"WINEPREFIX"_s);
    options.logFile = root.path() + u"/wine.log"_s;
    options.startTimeoutMs = 30000;
    options.requestTimeoutMs = 10000;
    WineGta2Registry registry(std::move(options));
    const QString key = u"Software\\Anywhere Lobby Test"_s;
    // The value is named after the manager, so a value left in the shared prefix by an earlier row
    // can't make this row pass.
    QVERIFY(registry.write(RegRoot::CurrentUser, key, manager, {RegType::Sz, name}));
    const auto back = registry.read(RegRoot::CurrentUser, key, manager);
    QVERIFY(back);
    QCOMPARE(back->data.toString(), name);

    QFile calls(log);
    // A log that was never created reads as an empty string, which is what the Flatpak row
    // expects.
    const QString recorded = calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll()) : QString();
    if (buildRuns) {
        const QString server = home + u'/' + bin + u"/wineserver"_s;
        // Wine must be given the prefix and also the server from the same build. The closing line
        // break makes the server path match to its end.
        QVERIFY2(recorded.contains(u"wine WINEPREFIX=%1 WINESERVER=%2\n"_s.arg(setupPrefix, server)), qPrintable(recorded));
        QVERIFY(told.isEmpty());
    } else {
        QCOMPARE(recorded, QString());
        // One line after both a write and a read: the notice comes once, not with each request.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(u"Flatpak"_s), qPrintable(told[0]));
    }
}

QTEST_GUILESS_MAIN(ManagerWineUnderWineTest)
#include "tst_manager_wine_under_wine.moc"
