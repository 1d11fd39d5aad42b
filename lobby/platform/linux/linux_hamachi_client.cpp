#include "linux_hamachi_client.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString kTool = QStringLiteral("hamachi");

// The tool's last line says what went wrong ("Hamachi does not seem to be running.", "failed, ...").
QString reasonFrom(const QString &output)
{
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString text = line->trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("hamachi gave no answer.");
}

} // namespace

LinuxHamachiClient::LinuxHamachiClient(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_timeoutMs(timeoutMs)
{
}

// A tool still running when the lobby ends is ended without telling anyone.
LinuxHamachiClient::~LinuxHamachiClient()
{
    for (QProcess *process : findChildren<QProcess *>()) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

bool LinuxHamachiClient::isInstalled()
{
    return !QStandardPaths::findExecutable(kTool).isEmpty();
}

// The tool without arguments shows the daemon's status; it fails when no daemon answers.
void LinuxHamachiClient::checkRunning(std::function<void(bool running)> answer)
{
    run({}, [answer = std::move(answer)](bool ok, const QString &) { answer(ok); });
}

void LinuxHamachiClient::start(Done done)
{
    run({QStringLiteral("login")}, [done = std::move(done)](bool ok, const QString &output) {
        done(ok ? ActionResult::done() : ActionResult::failed(reasonFrom(output)));
    });
}

// The name and password come from another player: each is one argument of its own, and one that
// begins with "-" would be taken for an option, so it is refused.
void LinuxHamachiClient::join(const QString &network, const QString &password, const QString &, Done done)
{
    if (network.startsWith(QLatin1Char('-')) || password.startsWith(QLatin1Char('-'))) {
        done(ActionResult::failed(QStringLiteral("A Hamachi network name or password beginning with \"-\" cannot be given to hamachi.")));
        return;
    }
    run({QStringLiteral("join"), network, password}, [done = std::move(done)](bool ok, const QString &output) {
        done(ok ? ActionResult::done() : ActionResult::failed(reasonFrom(output)));
    });
}

QString LinuxHamachiClient::commandFileFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString LinuxHamachiClient::installHint()
{
    return QStringLiteral("On Linux the lobby uses LogMeIn Hamachi for Linux: install it so that its hamachi command is on your PATH "
                          "and its daemon (logmein-hamachi) runs.");
}

void LinuxHamachiClient::run(const QStringList &arguments, std::function<void(bool ok, const QString &output)> finished)
{
    const QString program = QStandardPaths::findExecutable(kTool);
    if (program.isEmpty()) {
        finished(false, QStringLiteral("hamachi is not on your PATH."));
        return;
    }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    auto *timer = new QTimer(process);
    timer->setSingleShot(true);
    // Exactly one answer per run: the tool's end, its failure to start, or the time limit.
    auto answer = std::make_shared<std::function<void(bool, const QString &)>>(std::move(finished));
    const auto finish = [process, answer](bool ok, const QString &output) {
        process->disconnect();
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
        } else {
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            process->kill();
        }
        if (*answer) {
            const auto call = std::move(*answer);
            *answer = nullptr;
            call(ok, output);
        }
    };
    connect(process, &QProcess::finished, this, [process, finish](int exitCode, QProcess::ExitStatus status) {
        finish(status == QProcess::NormalExit && exitCode == 0, QString::fromLocal8Bit(process->readAll()));
    });
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(false, process->errorString());
    });
    connect(timer, &QTimer::timeout, this, [finish, seconds = m_timeoutMs / 1000.0] {
        finish(false, QStringLiteral("hamachi did not answer within %1 seconds.").arg(seconds));
    });
    timer->start(m_timeoutMs);
    process->start(program, arguments);
}

std::unique_ptr<HamachiClient> HamachiClient::createDefault()
{
    return std::make_unique<LinuxHamachiClient>();
}
