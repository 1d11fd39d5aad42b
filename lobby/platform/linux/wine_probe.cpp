/*
 * Runs Wine up to twice in the background, first with --version and then with a small 32-bit
 * program, and gathers the outcome in m_facts. start() finds the program and makes a temporary
 * folder, run() launches a step, and stepEnded() takes the end of its process and passes it on by
 * m_step. The version step leads to the trial only when it succeeded and the prefix exists. Each
 * outcome, early failures included, is told through finish(). An object probes a single time,
 * because m_step never returns to Idle.
 */
#include "platform/linux/wine_probe.h"

#include "platform/linux/pe32_exit_image.h"
#include "platform/linux/wine_prefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Bounds what is read back, not what Wine may write to the file.
constexpr qint64 kMaxOutputBytes = 16 * 1024;
constexpr int kMaxDetailLines = 8;
constexpr qsizetype kMaxDetailLineLength = 240;
const QString kTrialFileName = QStringLiteral("anywhere-lobby-32-bit-trial.exe");

// Wine's words for the user: its lines without blanks and repeats, a few of them, none overlong.
QString trimmedWords(const QByteArray &output)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        QString text = line.trimmed();
        if (text.size() > kMaxDetailLineLength)
            text = text.left(kMaxDetailLineLength) + QStringLiteral("…");
        // Compared after the cut, so two long lines that differ only beyond the limit count as
        // one.
        if (!text.isEmpty() && !lines.contains(text))
            lines << text;
        if (lines.size() == kMaxDetailLines)
            break;
    }
    return lines.join(QLatin1Char('\n'));
}

QString seconds(int ms)
{
    // Dividing by 1000.0 keeps fractions: 1500 gives "1.5 s" and 10000 gives "10 s".
    return QString::number(ms / 1000.0) + QStringLiteral(" s");
}

// A path is taken as it is; a name is looked for in the PATH Wine would be started with.
QString findProgram(const QString &program, const QProcessEnvironment &environment)
{
    // The result is made absolute because run() starts Wine in the temporary folder, where a
    // relative path would lead elsewhere.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    const QStringList path = environment.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // An empty list would make findExecutable search the lobby's own PATH instead of the one in
    // `environment`.
    return path.isEmpty() ? QString() : QStandardPaths::findExecutable(program, path);
}

} // namespace

WineProbe::WineProbe(QString wineProgram, QString prefix, QProcessEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_wineProgram(std::move(wineProgram))
    , m_prefix(std::move(prefix))
    , m_environment(std::move(environment))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Noted before the kill: a killed process ends like a crashed one, and this flag alone
        // tells an overrun from a crash of Wine itself.
        m_timedOut = true;
        if (m_process)
            m_process->kill(); // its end arrives as `finished`
    });
}

WineProbe::~WineProbe()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000); // a killed process ends at once
    }
}

// To be called before start(): each bound is read when its step is launched, and the timeout
// messages quote the fields again.
void WineProbe::setTimeouts(int versionMs, int trialMs)
{
    m_versionTimeoutMs = versionMs;
    m_trialTimeoutMs = trialMs;
}

void WineProbe::start()
{
    if (m_step != Step::Idle)
        return;
    // The name as given stays in the facts when nothing is found; otherwise the resolved path
    // replaces it and is what run() starts.
    m_facts.program = m_wineProgram;
    const QString program = findProgram(m_wineProgram, m_environment);
    if (program.isEmpty()) {
        m_facts.detail = m_wineProgram.contains(QLatin1Char('/')) ? QStringLiteral("\"%1\" is not a program that can be run").arg(m_wineProgram)
                                                                  : QStringLiteral("\"%1\" was not found on PATH").arg(m_wineProgram);
        m_step = Step::Done;
        // Told from the event loop, so a caller that connects to `finished` right after start()
        // still hears it. The step is already Done, so a second start() does nothing meanwhile.
        QTimer::singleShot(0, this, &WineProbe::finish);
        return;
    }
    m_facts.found = true;
    m_facts.program = program;
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/anywhere-lobby-wine-probe-XXXXXX"));
    if (!m_folder->isValid()) {
        m_facts.detail = QStringLiteral("No temporary folder for the trial: %1").arg(m_folder->errorString());
        m_step = Step::Done;
        QTimer::singleShot(0, this, &WineProbe::finish);
        return;
    }
    run(Step::Version, {QStringLiteral("--version")}, m_versionTimeoutMs);
}

// Depends on m_step, so run() sets the step before asking for the path, and stepEnded() reads the
// file before the next step begins.
QString WineProbe::outputPath() const
{
    return m_folder->filePath(m_step == Step::Version ? QStringLiteral("version.out") : QStringLiteral("trial.out"));
}

// Wine's output goes to a file, not a pipe: the services a cold Wine starts inherit the handles and
// outlive the program, and would keep a pipe open.
void WineProbe::run(Step step, const QStringList &arguments, int timeoutMs)
{
    m_step = step;
    m_timedOut = false;
    QProcessEnvironment environment = m_environment;
    // Without a prefix, the version step keeps whatever WINEPREFIX the environment holds. The
    // trial is not reached then, since an empty prefix does not count as existing.
    if (!m_prefix.isEmpty())
        environment.insert(QStringLiteral("WINEPREFIX"), m_prefix);
    // Quiet, but for the loader's own errors: they name the 32-bit part that is missing. No dialog
    // offers to install Mono or Gecko, and no menu entries are made.
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all,err+module"));
    // Nothing after the "=" turns the listed modules off. This replaces any overrides the given
    // environment held.
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setWorkingDirectory(m_folder->path());
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Both in append mode, so that their lines interleave instead of overwriting each other.
    m_process->setStandardOutputFile(outputPath(), QIODevice::Append);
    m_process->setStandardErrorFile(outputPath(), QIODevice::Append);
    connect(m_process.get(), &QProcess::finished, this, &WineProbe::stepEnded);
    connect(m_process.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            stepEnded(); // no `finished` follows
    });
    // Armed before the start, because a failure to start may be reported before start() returns,
    // and stepEnded() must then find the timer running to stop it.
    m_deadline.start(timeoutMs);
    m_process->start(m_facts.program, arguments);
}

void WineProbe::stepEnded()
{
    // An empty m_process means that the end of this step was already handled.
    if (!m_process)
        return;
    m_deadline.stop();
    // Released before the handlers run: versionEnded() may go on to the trial, and run() would
    // otherwise delete this process by replacing it.
    QProcess *process = m_process.release();
    process->deleteLater(); // it is emitting this signal
    if (process->error() == QProcess::FailedToStart && process->state() == QProcess::NotRunning && !m_timedOut) {
        m_facts.bits32 = WineFacts::Bits32::NotTried;
        m_facts.detail = QStringLiteral("\"%1\" could not be started: %2").arg(m_facts.program, process->errorString());
        finish();
        return;
    }
    QFile file(outputPath());
    const QByteArray output = file.open(QIODevice::ReadOnly) ? file.read(kMaxOutputBytes) : QByteArray();
    // An overrun counts as not ended even if the process managed to exit normally, and the exit
    // code is then -1.
    const bool ended = !m_timedOut && process->exitStatus() == QProcess::NormalExit;
    const int exitCode = ended ? process->exitCode() : -1;
    if (m_step == Step::Version)
        versionEnded(ended, exitCode, trimmedWords(output));
    else
        trialEnded(ended, exitCode, trimmedWords(output));
}

void WineProbe::versionEnded(bool ended, int exitCode, const QString &output)
{
    if (m_timedOut) {
        m_facts.detail = QStringLiteral("\"%1 --version\" did not answer within %2 and was stopped").arg(m_facts.program, seconds(m_versionTimeoutMs));
        finish();
        return;
    }
    if (!ended || exitCode != 0) {
        m_facts.detail = QStringLiteral("\"%1 --version\" failed (%2)%3")
                             .arg(m_facts.program, ended ? QStringLiteral("exit code %1").arg(exitCode) : QStringLiteral("it crashed"),
                                  output.isEmpty() ? QString() : QStringLiteral(": ") + output);
        finish();
        return;
    }
    // Blank lines are already gone, so this is the first line with text.
    m_facts.version = output.section(QLatin1Char('\n'), 0, 0);
    // Wine makes a prefix that is missing, and a check changes nothing.
    if (!WinePrefix::exists(m_prefix)) {
        m_facts.detail = QStringLiteral("The Wine prefix \"%1\" does not exist yet, so the 32-bit trial was left out (Wine would have made the prefix)")
                             .arg(m_prefix);
        finish();
        return;
    }
    startTrial();
}

void WineProbe::startTrial()
{
    const QString path = m_folder->filePath(kTrialFileName);
    QFile trial(path);
    const QByteArray image = Pe32ExitImage::bytes(kTrialExitCode);
    // flush() belongs to the check, because write() may only fill a buffer and a full disk would
    // show up later.
    if (!trial.open(QIODevice::WriteOnly) || trial.write(image) != image.size() || !trial.flush()) {
        m_facts.detail = QStringLiteral("The 32-bit trial program could not be written to %1: %2").arg(path, trial.errorString());
        finish();
        return;
    }
    trial.close();
    run(Step::Trial, {path}, m_trialTimeoutMs);
}

void WineProbe::trialEnded(bool ended, int exitCode, const QString &output)
{
    if (m_timedOut) {
        // Kept apart from Missing, since a Wine that is merely slow proves nothing about 32-bit
        // programs.
        m_facts.bits32 = WineFacts::Bits32::NoAnswer;
        m_facts.detail = QStringLiteral("Wine did not end the 32-bit trial program within %1; it was stopped").arg(seconds(m_trialTimeoutMs))
                         + (output.isEmpty() ? QString() : QStringLiteral(". Wine said: ") + output);
    } else if (ended && exitCode == kTrialExitCode) {
        m_facts.bits32 = WineFacts::Bits32::Runs;
        // The right exit code is the proof, so warnings Wine printed on the way are dropped.
        m_facts.detail.clear();
    } else {
        // Any other end counts as missing 32-bit support; Wine's own words come before the general
        // text, as they may name the cause.
        m_facts.bits32 = WineFacts::Bits32::Missing;
        m_facts.detail = !output.isEmpty() ? output
                         : ended           ? QStringLiteral("Wine ended the 32-bit trial program with code %1 instead of %2").arg(exitCode).arg(kTrialExitCode)
                                           : QStringLiteral("Wine crashed running the 32-bit trial program");
    }
    finish();
}

void WineProbe::finish()
{
    // The signal goes out last, when the step is Done and the output has been read and removed.
    m_step = Step::Done;
    m_folder.reset(); // the trial program and Wine's output go
    emit finished(m_facts);
}
