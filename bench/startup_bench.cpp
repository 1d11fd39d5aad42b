// Start-up time of the lobby: from process start until its main window is shown, against a bare Qt
// Widgets window measured in the same run, alternating so that both see the same machine state.
// Reports the medians and their ratio.
//
//   startup_bench [runs]      (QT_QPA_PLATFORM=offscreen, or a display such as xvfb-run)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
    if (!process.waitForFinished(10000))
        process.kill();
    return ms;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
    const QDir bin(QCoreApplication::applicationDirPath());
    const QString lobby = bin.filePath(QStringLiteral("startup_probe_lobby"));
    const QString bare = bin.filePath(QStringLiteral("startup_probe_bare"));

    // A fresh settings folder: the measured start-up is a first start (nothing stored).
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    QTextStream out(stdout);
    QList<double> lobbyTimes, bareTimes;
    timeToShown(bare, env); // load the shared libraries into the page cache once
    timeToShown(lobby, env);
    for (int i = 0; i < runs; ++i) {
        const double b = timeToShown(bare, env);
        const double l = timeToShown(lobby, env);
        if (b < 0 || l < 0) {
            out << "run " << i << ": a probe did not report its window\n";
            return 1;
        }
        bareTimes << b;
        lobbyTimes << l;
        out << QStringLiteral("run %1: bare %2 ms, lobby %3 ms\n").arg(i + 1).arg(b, 0, 'f', 1).arg(l, 0, 'f', 1);
    }
    const double b = median(bareTimes);
    const double l = median(lobbyTimes);
    out << QStringLiteral("median: bare window %1 ms, lobby %2 ms, ratio %3\n")
               .arg(b, 0, 'f', 1).arg(l, 0, 'f', 1).arg(l / b, 0, 'f', 2);
    return 0;
}
