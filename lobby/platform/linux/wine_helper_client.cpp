#include "wine_helper_client.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

WineHelperClient::WineHelperClient(Options options)
    : m_options(std::move(options))
{
}

WineHelperClient::~WineHelperClient()
{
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

void WineHelperClient::giveUp(const QString &why)
{
    stopHelper();
    if (m_unavailable)
        return;
    m_unavailable = true;
    if (m_options.notify)
        m_options.notify(missingWineText() + QLatin1Char(' ') + why);
}

void WineHelperClient::stopHelper()
{
    if (!m_helper)
        return;
    // End of input ends the helper; a helper that hangs is killed.
    m_helper->closeWriteChannel();
    if (!m_helper->waitForFinished(1000)) {
        m_helper->kill();
        m_helper->waitForFinished(1000);
    }
    m_helper.reset();
    m_pending.clear();
}

bool WineHelperClient::refused() const
{
    return m_options.refusal && !m_options.refusal(prefix()).isEmpty();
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

    const QString wine = QStandardPaths::findExecutable(m_options.wineProgram);
    if (wine.isEmpty()) {
        giveUp(QStringLiteral("(\"%1\" was not found.)").arg(m_options.wineProgram));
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
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    helper->setProcessEnvironment(environment);
    // Wine's services inherit stderr and keep it open: a file, never a pipe.
    helper->setStandardErrorFile(m_options.logFile.isEmpty() ? QProcess::nullDevice() : m_options.logFile, QIODevice::Append);
    helper->setProgram(wine);
    helper->setArguments({m_options.helperPath});
    helper->start(QIODevice::ReadWrite);
    if (!helper->waitForStarted(m_options.startTimeoutMs)) {
        giveUp(QStringLiteral("(%1)").arg(helper->errorString()));
        return false;
    }
    m_helper = std::move(helper);
    m_helperPrefix = wantedPrefix;
    m_pending.clear();
    m_answered = false;
    return true;
}

void WineHelperClient::prepare()
{
    ensureStarted();
}

QList<QByteArray> WineHelperClient::request(const QByteArray &line, int timeoutMs)
{
    if (!ensureStarted())
        return {};
    m_helper->write(line + '\n');
    const int bound = timeoutMs > 0 ? timeoutMs : m_options.requestTimeoutMs;
    QDeadlineTimer deadline(m_answered ? bound : qMax(bound, m_options.startTimeoutMs));
    for (;;) {
        m_pending += m_helper->readAllStandardOutput();
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            QByteArray answer = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (answer.endsWith('\r'))
                answer.chop(1);
            m_answered = true;
            return answer.split(' ');
        }
        if (m_helper->state() != QProcess::Running) {
            giveUp(QStringLiteral("(Wine ended with code %1.)").arg(m_helper->exitCode()));
            return {};
        }
        if (deadline.hasExpired()) {
            giveUp(QStringLiteral("(Wine did not answer.)"));
            return {};
        }
        // Returns early when output arrives or the helper ends; both are looked at above.
        m_helper->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

ActionResult WineHelperClient::actionResult(const QList<QByteArray> &answer)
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
