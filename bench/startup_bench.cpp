// Start-up time of the lobby: from process start until its main window is shown, against a bare Qt
// Widgets window measured in the same run, alternating so that all see the same machine state.
// Each round gives the lobby a fresh home folder as a new player has: no settings and no Wine prefix
// (with Wine installed, asking Wine anything would make ~/.wine first). The lobby's first start there
// stores its settings on the way out; its second start finds them. Reports the medians, their ratios
// and whether any start left a Wine prefix behind.
//
//   startup_bench [runs]      (QT_QPA_PLATFORM=offscreen, or a display such as xvfb-run)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

// Milliseconds from start to the "shown" line, or -1.
double timeToShown(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, QStringList());
    if (!process.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains("shown\n")) {
        if (!process.waitForReadyRead(30000))
            break;
        out += process.readAllStandardOutput();
    }
    const double ms = out.contains("shown\n") ? timer.nsecsElapsed() / 1e6 : -1;
    if (!process.waitForFinished(30000))
        process.kill();
    return ms;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// A new player's environment: this home folder and nothing else of ours.
QProcessEnvironment playerEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"XDG_CONFIG_HOME", "WINEPREFIX", "ANYWHERE_LOBBY_HOME"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString lobby = bin.filePath(QStringLiteral("startup_probe_lobby"));
    const QString bare = bin.filePath(QStringLiteral("startup_probe_bare"));

    QTextStream out(stdout);
    QList<double> firstTimes, secondTimes, bareTimes;
    int prefixes = 0;
    {
        // Load the shared libraries into the page cache once.
        QTemporaryDir home;
        timeToShown(bare, playerEnvironment(home.path()));
        timeToShown(lobby, playerEnvironment(home.path()));
        prefixes += QFileInfo::exists(home.filePath(QStringLiteral(".wine"))) ? 1 : 0;
    }
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        const QProcessEnvironment env = playerEnvironment(home.path());
        const double b = timeToShown(bare, env);
        const double first = timeToShown(lobby, env);
        const double second = timeToShown(lobby, env);
        if (b < 0 || first < 0 || second < 0) {
            out << "run " << i + 1 << ": a probe did not report its window\n";
            return 1;
        }
        const bool prefix = QFileInfo::exists(home.filePath(QStringLiteral(".wine")));
        prefixes += prefix ? 1 : 0;
        bareTimes << b;
        firstTimes << first;
        secondTimes << second;
        out << QStringLiteral("run %1: bare %2 ms, lobby first start %3 ms, second start %4 ms%5\n")
                   .arg(i + 1)
                   .arg(b, 0, 'f', 1)
                   .arg(first, 0, 'f', 1)
                   .arg(second, 0, 'f', 1)
                   .arg(prefix ? QStringLiteral(", made ~/.wine") : QString());
    }
    const double b = median(bareTimes);
    const double first = median(firstTimes);
    const double second = median(secondTimes);
    out << QStringLiteral("median: bare window %1 ms, lobby first start %2 ms (ratio %3), second start %4 ms (ratio %5)\n")
               .arg(b, 0, 'f', 1)
               .arg(first, 0, 'f', 1)
               .arg(first / b, 0, 'f', 2)
               .arg(second, 0, 'f', 1)
               .arg(second / b, 0, 'f', 2);
    out << QStringLiteral("Wine prefixes made: %1 of %2 fresh home folders\n").arg(prefixes).arg(runs + 1);
    return prefixes == 0 ? 0 : 1;
}
