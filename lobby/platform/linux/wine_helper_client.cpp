#include "wine_helper_client.h"

#include "platform/linux/wine_server_check.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace {

constexpr qint64 kRestartWindowMs = 60000;

// The request's first word: what the helper was asked to do, without the data.
QByteArray commandOf(const QByteArray &line)
{
    const qsizetype space = line.indexOf(' ');
    return space < 0 ? line : line.left(space);
}

} // namespace

WineHelperClient::WineHelperClient(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_restarts(m_options.restartsPerMinute, kRestartWindowMs, m_options.clockMs)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { helperFailed(); });
}

WineHelperClient::~WineHelperClient()
{
    // Nobody is left to hear the answers.
    m_sent.clear();
    stopHelper();
}

QString WineHelperClient::missingWineText()
{
    return QStringLiteral("GTA2 runs under Wine, and Wine could not be started, so GTA2's settings cannot be read or written "
                          "and GTA2 and its tools cannot be started. "
                          "Install it with \"apt-get install wine wine64\"; for the real 32-bit GTA2 also run "
                          "\"dpkg --add-architecture i386\", \"apt-get update\" and \"apt-get install wine32:i386\".");
}

QByteArray WineHelperClient::textWord(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes.toHex();
}

QString WineHelperClient::textOfWord(const QByteArray &word, bool *ok)
{
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const bool valid = word.size() % 4 == 0 && std::all_of(word.begin(), word.end(), isHex);
    if (ok)
        *ok = valid;
    if (!valid)
        return {};
    const QByteArray bytes = QByteArray::fromHex(word);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    return text;
}

QString WineHelperClient::notAnsweringText(const QByteArray &command)
{
    const QString asked = command.isEmpty() ? QString() : QStringLiteral(" (it stopped on \"%1\")").arg(QString::fromLatin1(command));
    return QStringLiteral("Wine is not answering") + asked
           + QStringLiteral(", so GTA2's settings, windows and programs cannot be reached for the moment.  The lobby tries again in a "
                            "minute.  If this goes on, close GTA2 and other Windows programs, or end them all with \"wineserver -k\".");
}

bool WineHelperClient::unavailable() const
{
    return m_unavailable || (m_helperFailed && !m_helper && m_restarts.waitMs() > 0);
}

bool WineHelperClient::refused() const
{
    return m_options.refusal && !m_options.refusal(prefix()).isEmpty();
}

void WineHelperClient::giveUp(const QString &why)
{
    stopHelper();
    if (m_unavailable)
        return;
    m_unavailable = true;
    if (m_options.notify)
        m_options.notify(missingWineText() + QLatin1Char(' ') + why);
}

// Each waiting request hears that there is no answer, from the event loop, in the order they were sent.
void WineHelperClient::failAll()
{
    m_deadline.stop();
    std::deque<Request> failed;
    failed.swap(m_sent);
    for (Request &request : failed)
        deliver(std::move(request), {});
}

// End of input ends the helper; a helper that hangs is killed.
void WineHelperClient::stopHelper()
{
    if (m_helper) {
        m_helper->disconnect(this);
        m_helper->closeWriteChannel();
        if (!m_helper->waitForFinished(500)) {
            m_helper->kill();
            m_helper->waitForFinished(1000);
        }
        m_helper.reset();
    }
    m_pending.clear();
    failAll();
}

// Kills the helper without waiting; it is deleted from the event loop, as this may run inside one of
// its own signals.
void WineHelperClient::discardHelper()
{
    QProcess *helper = m_helper.release();
    helper->disconnect(this);
    if (helper->state() != QProcess::NotRunning) {
        helper->kill();
        helper->waitForFinished(1000); // a killed process ends at once
    }
    helper->deleteLater();
    m_pending.clear();
}

// A helper that stalled or ended is killed at once; the next request starts another.
void WineHelperClient::helperFailed()
{
    if (!m_helper)
        return;
    const bool endedOnItsOwn = m_helper->state() == QProcess::NotRunning;
    const bool brokenWine = endedOnItsOwn && !m_answered && m_helper->exitStatus() == QProcess::NormalExit;
    const int exitCode = m_helper->exitCode();
    discardHelper();
    if (brokenWine) {
        // A Wine that ends before its first answer cannot run the helper at all.
        giveUp(QStringLiteral("(Wine ended with code %1.)").arg(exitCode));
        return;
    }
    m_helperFailed = true;
    m_failedCommand = m_sent.empty() ? QByteArray() : commandOf(m_sent.front().line);
    failAll();
    // No restart left for now: the user hears it when it happens.
    if (m_restarts.waitMs() > 0)
        tellNotAnswering();
}

void WineHelperClient::tellNotAnswering()
{
    if (!m_outageShown && m_options.notify)
        m_options.notify(notAnsweringText(m_failedCommand));
    m_outageShown = true;
}

bool WineHelperClient::mayRestart()
{
    if (m_restarts.take())
        return true;
    tellNotAnswering();
    return false;
}

bool WineHelperClient::ensureStarted()
{
    if (m_unavailable)
        return false;
    const QString wantedPrefix = prefix();
    if (m_helper && wantedPrefix == m_helperPrefix)
        return true;
    stopHelper();
    if (m_options.refusal) {
        const QString refusal = m_options.refusal(wantedPrefix);
        if (!refusal.isEmpty()) {
            if (!m_refusalShown && m_options.notify)
                m_options.notify(refusal);
            m_refusalShown = true;
            return false;
        }
    }
    if (m_helperFailed && !mayRestart())
        return false;

    const WineSetup setup = m_options.setupFor ? m_options.setupFor(wantedPrefix) : WineSetup();
    if (!setup.problem.isEmpty() && setup.problem != m_setupProblemShown && m_options.notify) {
        m_setupProblemShown = setup.problem;
        m_options.notify(setup.problem);
    }
    const QString program = setup.wine.isEmpty() ? m_options.wineProgram : setup.wine;
    const QString wine = QStandardPaths::findExecutable(program);
    if (wine.isEmpty()) {
        giveUp(QStringLiteral("(\"%1\" was not found.)").arg(program));
        return false;
    }
    if (!QFileInfo(m_options.helperPath).isFile()) {
        giveUp(QStringLiteral("(The helper program %1 is missing.)").arg(m_options.helperPath));
        return false;
    }
    auto helper = std::make_unique<QProcess>();
    QProcessEnvironment environment = m_options.environment;
    if (!wantedPrefix.isEmpty())
        environment.insert(QStringLiteral("WINEPREFIX"), wantedPrefix);
    // A manager's Wine build runs with its own server: another build's would refuse its programs.
    if (!setup.wineServer.isEmpty())
        environment.insert(QStringLiteral("WINESERVER"), setup.wineServer);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    helper->setProcessEnvironment(environment);
    // Wine's services inherit stderr and keep it open: a file, never a pipe.
    // A log whose folder is not there (the terminal's check makes none) would keep Wine from starting.
    const bool logs = !m_options.logFile.isEmpty() && QFileInfo(QFileInfo(m_options.logFile).path()).isDir();
    helper->setStandardErrorFile(logs ? m_options.logFile : QProcess::nullDevice(), QIODevice::Append);
    helper->setProgram(wine);
    helper->setArguments({m_options.helperPath});
    connect(helper.get(), &QProcess::readyReadStandardOutput, this, &WineHelperClient::readAnswers);
    connect(helper.get(), &QProcess::finished, this, [this] { helperFailed(); });
    connect(helper.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || !m_helper)
            return;
        const QString why = m_helper->errorString();
        discardHelper();
        giveUp(QStringLiteral("(%1)").arg(why));
    });
    m_startedWine = !WineServerCheck::runsFor(wantedPrefix);
    m_helper = std::move(helper);
    m_helperPrefix = wantedPrefix;
    m_pending.clear();
    m_answered = false;
    m_waitShown = false;
    // Not waited for: the requests are written as soon as Wine reads them.
    m_helper->start(QIODevice::ReadWrite);
    return m_helper != nullptr;
}

void WineHelperClient::armDeadline()
{
    if (m_sent.empty()) {
        m_deadline.stop();
        return;
    }
    const int asked = m_sent.front().timeoutMs;
    const int bound = asked > 0 ? asked : m_options.requestTimeoutMs;
    m_deadline.start(m_answered ? bound : qMax(bound, m_options.startTimeoutMs));
}

void WineHelperClient::send(Request request)
{
    m_helper->write(request.line + '\n');
    m_sent.push_back(std::move(request));
    if (m_sent.size() == 1)
        armDeadline();
}

// From the event loop, not from inside the helper's signal, which does not come again while it runs:
// a continuation may wait for another answer.
void WineHelperClient::deliver(Request request, const Answer &answer)
{
    if (request.done && request.context)
        QTimer::singleShot(0, request.context.data(), [done = std::move(request.done), answer] { done(answer); });
}

void WineHelperClient::post(const QByteArray &line, int timeoutMs, QObject *context, std::function<void(const Answer &)> done)
{
    if (!ensureStarted()) {
        if (done)
            done({});
        return;
    }
    send({line, timeoutMs, context, std::move(done)});
}

void WineHelperClient::readAnswers()
{
    m_pending += m_helper->readAllStandardOutput();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (m_sent.empty())
            continue; // nobody asked: not an answer to anything
        Request answered = std::move(m_sent.front());
        m_sent.pop_front();
        m_answered = true;
        m_helperFailed = false;
        m_outageShown = false;
        armDeadline();
        deliver(std::move(answered), line.split(' '));
    }
}

WineHelperClient::Answer WineHelperClient::request(const QByteArray &line, int timeoutMs)
{
    struct Wait {
        QEventLoop *loop = nullptr;
        std::optional<Answer> answer;
    };
    auto wait = std::make_shared<Wait>();
    post(line, timeoutMs, this, [wait](const Answer &answer) {
        wait->answer = answer;
        if (wait->loop)
            wait->loop->quit();
    });
    if (!wait->answer) {
        // Ends early, without an answer, when the application quits.
        QEventLoop loop;
        wait->loop = &loop;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        wait->loop = nullptr;
    }
    return wait->answer.value_or(Answer());
}

void WineHelperClient::whenReady(QObject *context, std::function<void(bool ready)> ready)
{
    if (isReady()) {
        ready(true);
        return;
    }
    if (!ensureStarted()) {
        ready(false);
        return;
    }
    if (!m_waitShown && m_options.progress) {
        m_waitShown = true;
        m_options.progress(QStringLiteral("Waiting for Wine to start..."));
    }
    send({"hello", m_options.startTimeoutMs, context, [ready = std::move(ready)](const Answer &answer) { ready(answer.value(0) == "ok"); }});
}

void WineHelperClient::stopWaiting()
{
    if (!m_helper || m_sent.empty())
        return;
    discardHelper();
    failAll();
}

void WineHelperClient::prepare()
{
    // The first answer shows Wine is up; until then a request waits for Wine's start too.
    if (!isRunning() && ensureStarted())
        send({"hello", m_options.startTimeoutMs, nullptr, {}});
}

ActionResult WineHelperClient::actionResult(const Answer &answer)
{
    if (answer.value(0) == "ok")
        return ActionResult::done();
    if (answer.size() == 2 && answer[0] == "error") {
        bool ok = false;
        const QString reason = textOfWord(answer[1], &ok);
        if (ok && !reason.isEmpty())
            return ActionResult::failed(reason);
    }
    return ActionResult::failed(answer.isEmpty() ? QStringLiteral("Wine could not be reached.")
                                                 : QStringLiteral("The helper did not understand the request."));
}
