/*
 * Runs an IRC network for tests through two bash scripts and learns its ports and process ids from
 * network.env in the work directory. start() chooses the directory, runs the start script and
 * loads that file with readEnvFile(); stop() runs the stop script when the file exists and then
 * forgets all cached values. A failed step returns false and leaves its reason, with the script's
 * output where there is some, in m_error. Each script run blocks the caller until it ends or times
 * out.
 */
#include "test_irc_network.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

TestIrcNetwork::TestIrcNetwork() = default;

TestIrcNetwork::~TestIrcNetwork()
{
    stop();
}

QString TestIrcNetwork::scriptDir()
{
    const QString fromEnv = qEnvironmentVariable("LOBBY_IRC_NETWORK_DIR");
    // The environment variable wins over the macro of the same name, which is fixed at build time.
    return fromEnv.isEmpty() ? QStringLiteral(LOBBY_IRC_NETWORK_DIR) : fromEnv;
}

bool TestIrcNetwork::start()
{
    return start(Options());
}

bool TestIrcNetwork::start(const Options &options)
{
    // Has to precede the clearing of m_error, because stop() puts the old text back.
    stop();
    m_error.clear();
    if (options.workDir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lobby-ircnet-XXXXXX"));
        if (!m_tempDir->isValid()) {
            m_error = QStringLiteral("cannot create a temporary directory: ") + m_tempDir->errorString();
            m_tempDir.reset();
            return false;
        }
        m_workDir = m_tempDir->path();
    } else {
        // m_tempDir is null here after stop(), so the script is not told to remove a directory the
        // caller chose.
        m_workDir = QDir(options.workDir).absolutePath();
    }

    QStringList arguments;
    if (options.withNgircd)
        arguments << QStringLiteral("--ngircd");
    arguments << QStringLiteral("--owner") << QString::number(QCoreApplication::applicationPid());
    if (m_tempDir)
        arguments << QStringLiteral("--remove-after-owner");
    arguments << m_workDir;
    // The file is read only after the script has succeeded. On either failure stop() shuts down
    // what was started, if network.env exists, and keeps the error text.
    if (!runScript(QStringLiteral("start-irc-network.sh"), arguments, options.timeoutMs) || !readEnvFile()) {
        stop();
        return false;
    }
    m_running = true;
    return true;
}

void TestIrcNetwork::stop()
{
    if (!m_workDir.isEmpty() && QFile::exists(m_workDir + QStringLiteral("/network.env"))) {
        const QString error = m_error;
        runScript(QStringLiteral("stop-irc-network.sh"), {m_workDir}, 60000);
        m_error = error; // keep the reason a start failed
    }
    clear();
    // Deletes the temporary directory, so it has to wait until the stop script has used it.
    m_tempDir.reset();
    m_workDir.clear();
}

bool TestIrcNetwork::stopIrcd()
{
    if (!m_running)
        return false;
    // The cached ports, process ids and m_running stay as they are, which is what lets
    // restartIrcd() follow.
    return runScript(QStringLiteral("stop-irc-network.sh"), {QStringLiteral("--ircd-only"), m_workDir}, 30000);
}

bool TestIrcNetwork::restartIrcd()
{
    if (!m_running)
        return false;
    // The restarted server has a new process id, so the file is read again. If it lacks a required
    // value, the old ones are already cleared and isRunning() turns false.
    return runScript(QStringLiteral("start-irc-network.sh"), {QStringLiteral("--restart-ircd"), m_workDir}, 120000)
        && readEnvFile();
}

bool TestIrcNetwork::runScript(const QString &script, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A script that reads its input gets end of file instead of hanging until the time-out.
    process.setStandardInputFile(QProcess::nullDevice());
    // The arguments are passed as a list with no shell parsing, so a work directory with spaces
    // stays one argument.
    process.start(QStringLiteral("/bin/bash"), QStringList{scriptDir() + QLatin1Char('/') + script} + arguments);
    if (!process.waitForStarted(10000)) {
        m_error = script + QStringLiteral(" did not start: ") + process.errorString();
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        // This ends bash itself, not the processes it has started. The wait after it lets the
        // process finish before its output is collected.
        process.kill();
        process.waitForFinished(5000);
        m_error = script + QStringLiteral(" timed out:\n") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = script + QStringLiteral(" failed (exit code ") + QString::number(process.exitCode())
            + QStringLiteral("):\n") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool TestIrcNetwork::readEnvFile()
{
    QFile file(m_workDir + QStringLiteral("/network.env"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot read ") + file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Emptied first, so that an entry no longer in the file does not keep its old value.
    clear();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QString name = line.section(QLatin1Char('='), 0, 0);
        // "IRC_PORT=6667" gives 6667, and a text value gives 0, which is harmless as only the
        // numeric names use it. Taking all sections from 1 on keeps later equals signs: "A=b=c" is
        // stored as "b=c".
        const qint64 value = line.section(QLatin1Char('='), 1).toLongLong();
        if (!name.isEmpty())
            m_values.insert(name, line.section(QLatin1Char('='), 1));
        if (name == QLatin1String("IRC_PORT"))
            m_port = quint16(value);
        else if (name == QLatin1String("IRC_FAST_PORT"))
            m_fastPort = quint16(value);
        else if (name == QLatin1String("NGIRCD_PORT"))
            m_ngircdPort = quint16(value);
        else if (name == QLatin1String("IRCD_PID"))
            m_ircdPid = value;
        else if (name == QLatin1String("SERVICES_PID"))
            m_servicesPid = value;
        else if (name == QLatin1String("NGIRCD_PID"))
            m_ngircdPid = value;
    }
    // The ngircd values are not required, since that server is started only on request.
    if (m_port == 0 || m_fastPort == 0 || m_ircdPid == 0 || m_servicesPid == 0) {
        m_error = file.fileName() + QStringLiteral(" lacks ports or PIDs");
        return false;
    }
    m_running = true;
    return true;
}

void TestIrcNetwork::clear()
{
    m_running = false;
    m_port = m_fastPort = m_ngircdPort = 0;
    m_ircdPid = m_servicesPid = m_ngircdPid = 0;
    m_values.clear();
}

quint16 TestIrcNetwork::tlsPort(Certificate certificate) const
{
    static const char *const names[] = {"TLS_PORT", "TLS_EXPIRED_PORT", "TLS_WRONG_NAME_PORT", "TLS_UNKNOWN_ISSUER_PORT"};
    // The enum value is the index, so the names must stand in the order of the enumerators. A
    // missing entry gives port 0.
    return quint16(m_values.value(QString::fromLatin1(names[int(certificate)])).toUInt());
}

QString TestIrcNetwork::testAuthorityFile() const { return m_values.value(QStringLiteral("TEST_CA")); }

QString TestIrcNetwork::sha256(Certificate certificate) const
{
    if (certificate == Certificate::UnknownIssuer)
        return m_values.value(QStringLiteral("UNKNOWN_ISSUER_SHA256"));
    // Certificates other than these two have no fingerprint to look up and give an empty string.
    return certificate == Certificate::Good ? m_values.value(QStringLiteral("TLS_SHA256")) : QString();
}

// Tells whether the last start or reading of network.env succeeded, without looking at the
// processes, so it stays true after stopIrcd().
bool TestIrcNetwork::isRunning() const { return m_running; }
QString TestIrcNetwork::errorString() const { return m_error; }
QString TestIrcNetwork::workDir() const { return m_workDir; }
quint16 TestIrcNetwork::port() const { return m_port; }
quint16 TestIrcNetwork::fastPort() const { return m_fastPort; }
quint16 TestIrcNetwork::ngircdPort() const { return m_ngircdPort; }
qint64 TestIrcNetwork::ircdPid() const { return m_ircdPid; }
qint64 TestIrcNetwork::servicesPid() const { return m_servicesPid; }
qint64 TestIrcNetwork::ngircdPid() const { return m_ngircdPid; }
