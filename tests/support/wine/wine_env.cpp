/*
 * Builds a throwaway Wine world in a temporary folder, runs programs in it and takes it down
 * again. start() fills the environment that later processes copy, starts the display, lets
 * wineboot create the prefix and leaves a command interpreter running; after that run(), launch()
 * and the registry calls can be used. They go through newProcess(), which sends output to numbered
 * files and keeps the process in m_processes, and finish() waits for a process with a bound and
 * reads its file back. stop() ends things in reverse, with the display last because Wine's
 * programs are its clients. The folder name carries the test's process id, by which a later run
 * finds and removes what a killed test left.
 */
#include "wine_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Creating a prefix takes far longer than any other step, so wineboot has a bound of its own of
// three minutes.
constexpr int kBootTimeoutMs = 180000;
constexpr int kShortTimeoutMs = 20000;
// The constructor builds folder names from this and removeOrphanedRoots() takes them apart again,
// so both must keep the form prefix, process id, dash, random letters.
const QString kRootPrefix = QStringLiteral("lobby-wine-");

// Test processes killed on a time-out leave their prefix (some 700 MB) and its wineserver behind:
// end that server and remove the folder.
void removeOrphanedRoots()
{
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({kRootPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // From "lobby-wine-4711-AbCdEf", mid() leaves "4711-AbCdEf" and section() the "4711".
        const QString pid = name.mid(kRootPrefix.size()).section(QLatin1Char('-'), 0, 0);
        // A live process id means another test may still be using its folder. If the id has been
        // reused by some other process, the folder merely stays until a later run.
        if (pid.isEmpty() || QFileInfo::exists(QStringLiteral("/proc/") + pid))
            continue;
        const QString root = temp.filePath(name);
        if (QFileInfo::exists(root + QStringLiteral("/prefix/system.reg"))) {
            QProcess kill;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("WINEPREFIX"), root + QStringLiteral("/prefix"));
            kill.setProcessEnvironment(env);
            kill.setStandardOutputFile(QProcess::nullDevice());
            kill.setStandardErrorFile(QProcess::nullDevice());
            // WINEPREFIX decides which server -k ends, so servers of other prefixes keep running.
            kill.start(QStringLiteral("wineserver"), {QStringLiteral("-k")});
            if (!kill.waitForFinished(kShortTimeoutMs))
                kill.kill();
        }
        // Removed only after the server had its chance to end, because a running server still
        // writes its registry files into the prefix.
        QDir(root).removeRecursively();
    }
}

// Children die with the test process, even when it is killed on a time-out.
void dieWithParent()
{
    // Runs in the child between fork and exec, and the setting survives the exec. The child's own
    // children do not inherit it, so a wineserver forked by Wine can outlive the test;
    // removeOrphanedRoots() deals with that.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

// The comma expression sweeps old folders before m_root creates the new one. QTemporaryDir
// replaces the XXXXXX with random letters, so two objects in one process get different folders.
WineEnv::WineEnv()
    : m_root((removeOrphanedRoots(),
              QDir::tempPath() + QLatin1Char('/') + kRootPrefix + QString::number(QCoreApplication::applicationPid())
                  + QStringLiteral("-XXXXXX")))
{
}

// Looks each tool up in PATH and joins the absent ones, for example "wineboot, Xvfb".
QString WineEnv::missingTools()
{
    QStringList missing;
    for (const char *tool : {"wine", "wineserver", "wineboot", "Xvfb"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            missing << QLatin1String(tool);
    }
    return missing.join(QLatin1String(", "));
}

// On failure whatever was already started stays up until stop(), which the destructor also calls.
bool WineEnv::start(QString *error)
{
    if (!m_root.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString home = m_root.filePath(QStringLiteral("home"));
    const QString prefix = m_root.filePath(QStringLiteral("prefix"));
    // wineboot fills the (empty) prefix folder.
    QDir().mkpath(home);
    QDir().mkpath(prefix);
    m_env = QProcessEnvironment::systemEnvironment();
    // Programs that write to the home folder then leave the user's own one alone.
    m_env.insert(QStringLiteral("HOME"), home);
    m_env.insert(QStringLiteral("WINEPREFIX"), prefix);
    m_env.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    m_env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // No Mono or Gecko install prompts, no desktop menu entries.
    m_env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    // Arguments and window titles beyond ASCII pass through as UTF-8.
    m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Must come before the first newProcess(): it adds DISPLAY to m_env, and each process gets a
    // copy of m_env as it is at that moment.
    if (!startDisplay(error))
        return false;

    const Result boot = finish(newProcess(QStringLiteral("wineboot"), {QStringLiteral("-i")}, {}, {}), kBootTimeoutMs);
    // Set before the result is looked at, because a wineboot that failed or timed out can still
    // have left a server for stop() to end.
    m_serverStarted = true;
    // After a time-out the exit code is still the initial -1, so the message reads "wineboot -i
    // failed (exit -1, timed out)".
    if (!boot.finished || boot.exitCode != 0) {
        *error = QStringLiteral("wineboot -i failed (exit %1%2)")
                     .arg(boot.exitCode)
                     .arg(boot.finished ? QString() : QStringLiteral(", timed out"));
        return false;
    }
    // Once its last program ends, Wine winds its services down, and the next program then waits some
    // ten seconds for them. A command interpreter reading from our open pipe keeps the session up
    // until stop(), or until this process dies and the pipe closes.
    m_keeper = std::make_unique<QProcess>();
    // Not made by newProcess(), which connects standard input to the null device: the interpreter
    // would read end of file there and quit at once.
    m_keeper->setChildProcessModifier(dieWithParent);
    m_keeper->setProcessEnvironment(m_env);
    m_keeper->setStandardOutputFile(m_root.filePath(QStringLiteral("keeper.stdout")));
    m_keeper->setStandardErrorFile(m_root.filePath(QStringLiteral("keeper.stderr")));
    m_keeper->start(QStringLiteral("wine"), {QStringLiteral("cmd.exe"), QStringLiteral("/k")});
    if (!m_keeper->waitForStarted(kShortTimeoutMs)) {
        *error = QStringLiteral("wine cmd.exe did not start");
        return false;
    }
    return true;
}

// Xvfb picks a free display itself and writes its number to -displayfd once it accepts clients.
bool WineEnv::startDisplay(QString *error)
{
    // Standard output stays a pipe because -displayfd 1 writes the number there; the server's
    // messages go to a file so that they cannot mix with it.
    m_display = std::make_unique<QProcess>();
    m_display->setChildProcessModifier(dieWithParent);
    m_display->setProcessChannelMode(QProcess::SeparateChannels);
    m_display->setStandardErrorFile(m_root.filePath(QStringLiteral("xvfb.log")));
    m_display->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    // The number may arrive in pieces, so reading goes on up to the newline: "99\n" becomes
    // DISPLAY ":99". If Xvfb exits or stays silent for the time-out, the text is no number and
    // toInt() reports the failure.
    QByteArray number;
    while (!number.endsWith('\n') && m_display->waitForReadyRead(kShortTimeoutMs))
        number += m_display->readAllStandardOutput();
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb did not start");
        return false;
    }
    m_env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display));
    return true;
}

// Each part is checked before it is ended and cleared afterwards, so a second call, such as the
// destructor's, finds nothing left to do.
void WineEnv::stop()
{
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    // Pointers handed out by launch() are invalid from here on.
    m_processes.clear();
    if (m_keeper) {
        m_keeper->closeWriteChannel();
        m_keeper->kill();
        m_keeper->waitForFinished(5000);
        m_keeper.reset();
    }
    if (m_serverStarted) {
        m_serverStarted = false;
        // Started through newProcess() so that it gets this prefix's WINEPREFIX. It also ends
        // programs that were started inside Wine and are not in m_processes; the list is cleared
        // again because this call added an entry.
        auto *kill = newProcess(QStringLiteral("wineserver"), {QStringLiteral("-k")}, {}, {});
        finish(kill, kShortTimeoutMs);
        m_processes.clear();
    }
    if (m_display) {
        // Asked politely first, so that Xvfb can remove its lock file and socket from the system's
        // temporary folder.
        m_display->terminate();
        if (!m_display->waitForFinished(5000)) {
            m_display->kill();
            m_display->waitForFinished(5000);
        }
        m_display.reset();
    }
}

// Starts a process without waiting for it. The returned pointer stays valid when m_processes
// grows, since only the owning pointers move, not the QProcess objects.
QProcess *WineEnv::newProcess(const QString &program, const QStringList &arguments, const QString &workingDir,
                              const QProcessEnvironment &extra)
{
    auto process = std::make_unique<QProcess>();
    process->setChildProcessModifier(dieWithParent);
    QProcessEnvironment env = m_env;
    // Values in `extra` win over those of the same name in m_env.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    process->setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        process->setWorkingDirectory(workingDir);
    // importRegistry() draws on the same counter, so a number is used once per object.
    const QString base = m_root.filePath(QStringLiteral("out-%1").arg(++m_outputCount));
    process->setStandardOutputFile(base + QStringLiteral(".stdout"));
    process->setStandardErrorFile(base + QStringLiteral(".stderr"));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments(arguments);
    // finish() finds the output file through this property.
    process->setProperty("outputFile", QString(base + QStringLiteral(".stdout")));
    process->start();
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

// A process that timed out or never started gives finished false, exit code -1 and no output; one
// that crashed gives finished true with -1.
WineEnv::Result WineEnv::finish(QProcess *process, int timeoutMs)
{
    Result result;
    result.finished = process->waitForFinished(timeoutMs);
    if (!result.finished) {
        process->kill();
        process->waitForFinished(5000);
        return result;
    }
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    QFile output(process->property("outputFile").toString());
    if (output.open(QIODevice::ReadOnly))
        result.output = output.readAll();
    return result;
}

WineEnv::Result WineEnv::run(const QStringList &arguments, int timeoutMs, const QString &workingDir,
                             const QProcessEnvironment &extra)
{
    QProcess *process = newProcess(QStringLiteral("wine"), arguments, workingDir, extra);
    const Result result = finish(process, timeoutMs);
    // Destroys the finished process, so that m_processes does not grow with each run; launched
    // programs stay in it.
    std::erase_if(m_processes, [process](const auto &p) { return p.get() == process; });
    return result;
}

QProcess *WineEnv::launch(const QStringList &arguments, const QString &workingDir, const QProcessEnvironment &extra)
{
    return newProcess(QStringLiteral("wine"), arguments, workingDir, extra);
}

bool WineEnv::importRegistry(const QString &regText)
{
    const QString path = m_root.filePath(QStringLiteral("import-%1.reg").arg(++m_outputCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(regText.toUtf8()) < 0)
        return false;
    // Flushes the buffered text, which reg must find complete on disk.
    file.close();
    const Result result = run({QStringLiteral("reg"), QStringLiteral("import"), path}, kShortTimeoutMs);
    return result.finished && result.exitCode == 0;
}

std::optional<QString> WineEnv::queryRegistry(const QString &key, const QString &name)
{
    const Result result = run({QStringLiteral("reg"), QStringLiteral("query"), key, QStringLiteral("/v"), name},
                              kShortTimeoutMs);
    // reg exits with an error when the key or value is missing.
    if (!result.finished || result.exitCode != 0)
        return std::nullopt;
    // "    map_index    REG_DWORD    0x2"
    static const QRegularExpression line(QStringLiteral("^\\s+(.+?)\\s{4}(REG_\\w+)\\s{4}(.*)$"),
                                         QRegularExpression::MultilineOption);
    for (const auto &match : line.globalMatch(QString::fromUtf8(result.output))) {
        // Registry value names ignore case. The trimming below also takes off the carriage return,
        // which the pattern's last group includes.
        if (match.captured(1).compare(name, Qt::CaseInsensitive) == 0)
            return match.captured(3).trimmed();
    }
    return std::nullopt;
}
