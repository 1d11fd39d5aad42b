// Start-up with real Wine installed: a new player's first and second start show the window without
// ever starting Wine, and leave no Wine prefix behind; a player whose prefix holds GTA2 still gets the
// player name GTA2 stored, and the lobby uses Wine for that prefix.
#include "platform/linux/wine_registry_files.h"
#include "platform/linux/wine_server_check.h"
#include "wine_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWineTimeoutMs = 120000;

struct ProbeRun {
    bool shown = false;
    int exitCode = -1;
    QString title;
    QStringList chat;
};

// Runs the program to its end, the way a player starts it, in the given environment.
ProbeRun runProbe(const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(START_PROBE), QStringList());
    ProbeRun run;
    if (!process.waitForFinished(kWineTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line == QLatin1String("shown"))
            run.shown = true;
        else if (line.startsWith(QLatin1String("title: ")))
            run.title = line.mid(7);
        else if (line.startsWith(QLatin1String("chat: ")))
            run.chat << line.mid(6);
    }
    return run;
}

QString helperPath()
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/lobby-wine-helper.exe");
}

// The environment of a player with this home folder: nothing of the test's Wine, no stored settings
// elsewhere, no display (the window shows off screen).
QProcessEnvironment playerEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"WINEPREFIX"_s, u"XDG_CONFIG_HOME"_s, u"ANYWHERE_LOBBY_HOME"_s, u"DISPLAY"_s})
        env.remove(name);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

class TestStartUpWine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(helperPath()))
            QSKIP("the Win32 programs are not built (LOBBY_BUILD_WIN32=OFF)");
        if (const QString missing = WineEnv::missingTools(); !missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("not installed: ") + missing));
    }

    // Wine is installed and would make ~/.wine (some 700 MB, seconds before the window) if asked
    // anything: the lobby reads the (missing) prefix's files instead, and says once why Wine stays off.
    void newPlayersFirstAndSecondStart()
    {
        QTemporaryDir home;
        const QProcessEnvironment env = playerEnvironment(home.path());
        const QString prefix = home.filePath(u".wine"_s);
        const QString told = u"Wine is not started: there is no Wine prefix at %1 (looked for its system.reg and dosdevices folder), and the lobby makes none."_s.arg(prefix);
        for (const char *start : {"first", "second"}) {
            const ProbeRun run = runProbe(env);
            QVERIFY2(run.shown, start);
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(!QFileInfo::exists(prefix), start);
            QCOMPARE(run.chat.filter(told).size(), 1);
        }
        QVERIFY(QFileInfo::exists(home.filePath(u".config/anywhere-lobby/settings.reg"_s)));
    }

    // The prefix holds GTA2 and the name GTA2 stored, saved to its files by a Wine that has ended.
    void prefixHoldingGta2GivesThePlayerName()
    {
        WineEnv wine;
        QString error;
        QVERIFY2(wine.start(&error), qPrintable(error));
        const QString prefix = wine.environment().value(u"WINEPREFIX"_s);
        const QString folder = prefix + u"/drive_c/Program Files/Rockstar Games/GTA2/"_s;
        QVERIFY(QDir().mkpath(folder));
        QFile exe(folder + u"gta2.exe"_s);
        QVERIFY(exe.open(QIODevice::WriteOnly) && exe.write("MZ") == 2);
        exe.close();
        // GTA2 is a 32-bit program: its keys live in the 32-bit view.
        QVERIFY(wine.importRegistry(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                    "[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\DMA Design Ltd\\GTA2\\Network]\r\n"
                                    "\"PlayerName\"=\"Jo \\\"B\\\" Bloggs\"\r\n"_s));
        QVERIFY(WineServerCheck::runsFor(prefix));
        wine.stop(); // wineserver saves the registry to its files as it ends
        QVERIFY(!WineServerCheck::runsFor(prefix));

        QProcessEnvironment env = playerEnvironment(wine.environment().value(u"HOME"_s));
        env.insert(u"WINEPREFIX"_s, prefix);
        const ProbeRun run = runProbe(env);
        QVERIFY(run.shown);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.title.endsWith(u"IRC name: Jo \"B\" Bloggs"_s), qPrintable(run.title));
        QVERIFY2(run.chat.filter(u"Wine is not started"_s).isEmpty(), qPrintable(run.chat.join(u'\n')));

        // The lobby used Wine for this prefix: its shutdown wrote GTA2's network settings there.
        QProcess kill;
        kill.setProcessEnvironment(wine.environment());
        kill.start(u"wineserver"_s, {u"-k"_s});
        QVERIFY(kill.waitForFinished(30000));
        QTRY_VERIFY_WITH_TIMEOUT(!WineServerCheck::runsFor(prefix), 30000);
        WineRegistryFiles files;
        const QString network = u"software\\dma design ltd\\gta2\\network"_s;
        QCOMPARE(files.read(prefix, RegRoot::LocalMachine, network, u"PlayerName"_s)->data.toString(), u"Jo \"B\" Bloggs"_s);
        QVERIFY(files.read(prefix, RegRoot::LocalMachine, network, u"TCPIPAddrStringd"_s));
    }
};

QTEST_GUILESS_MAIN(TestStartUpWine)
#include "tst_start_up_wine.moc"
