/*
 * Runs one IRC connection through its whole life. startSignIn closes the previous link and rereads
 * the settings, startConnecting opens the socket to the chosen server entry, and onConnected
 * starts registration. Received bytes go through the inbox and the line splitter to the line
 * handler, and outgoing lines wait in a queue that writes through writeLine. A timed-out or
 * refused server goes through moveToNextServer, which closes, rotates, announces the sign-out and
 * then retries. The flags m_closingByUs, m_remoteClosed and m_errorState record who ended the
 * link, and socketState reads the last two to tell the endings apart.
 */
#include "irc_session.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "common/local_player.h"
#include "common/random_int.h"
#include "common/text_decoding.h"
#include "irc/certificate_refusal.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>
#include <memory>

// The socket is a child of this object, so Qt deletes it. One QSslSocket serves plain and TLS
// entries alike and is reused for every attempt, which is why the signals are connected once here
// and startConnecting resets the state of each attempt.
IrcSession::IrcSession(LobbySettingsStore &settings, LocalPlayer &player, ChatSink &chat, Hooks hooks,
                       QList<QSslCertificate> extraAuthorities, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_player(player)
    , m_chat(chat)
    , m_hooks(std::move(hooks))
    , m_socket(new QSslSocket(this))
    , m_extraAuthorities(std::move(extraAuthorities))
    , m_cap(*this, chat)
    , m_outgoing([this](const QByteArray &bytes) { writeLine(bytes); })
    , m_reports([clock = std::make_shared<QElapsedTimer>()] {
        // The limiter's clock starts at its first use, so times count from the first report. It is
        // held by a shared pointer so that copies of this lambda keep reading the same clock.
        if (!clock->isValid())
            clock->start();
        return clock->elapsed();
    })
{
    // With the buffer bounded, Qt stops reading from the network when it is full, and TCP then
    // slows the server down. Without a limit the socket would take in a flood faster than
    // drainInbox handles it.
    m_socket->setReadBufferSize(kInboxBytes);
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setInterval(0);
    connect(&m_drainTimer, &QTimer::timeout, this, &IrcSession::drainInbox);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &IrcSession::startSignIn);
    // This timer repeats on purpose: onTimeout lets early ticks pass once the link is up and
    // relies on a later tick to enforce the longer sign-in limit.
    m_signInTimeout.setInterval(kTimeoutMs);
    connect(&m_signInTimeout, &QTimer::timeout, this, &IrcSession::onTimeout);
    connect(&m_outgoing, &OutgoingQueue::answersDropped, this, [this] {
        m_chat.show(ChatColour::Red, QStringLiteral("Too many players are waiting for an answer from your lobby at once; some automatic "
                                                    "answers were not sent."));
    });
    // A TLS connection is the player's only once its certificate passed: until then nothing is sent.
    connect(m_socket, &QSslSocket::connected, this, [this] {
        if (!m_entry.tls)
            onConnected();
    });
    connect(m_socket, &QSslSocket::encrypted, this, &IrcSession::onConnected);
    connect(m_socket, &QSslSocket::sslErrors, this, &IrcSession::onSslErrors);
    connect(m_socket, &QSslSocket::readyRead, this, &IrcSession::onReadyRead);
    connect(m_socket, &QSslSocket::disconnected, this, &IrcSession::onDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &IrcSession::onError);
}

IrcSession::~IrcSession()
{
    // The signals are cut first because abort() emits disconnected() at once, which would
    // otherwise call into an object that is being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

void IrcSession::setCurrentNick(const QString &nick)
{
    m_currentNick = nick;
    emit currentNickChanged(nick);
}

void IrcSession::resetRegistrationForTest(const QString &nick, const QString &externalHost)
{
    m_wantedNick = nick;
    setCurrentNick(nick);
    m_externalHost = externalHost;
    m_password.clear();
    m_userStatus.clear();
    m_loginComplete = false;
    m_welcomed = false;
    m_ghostPending = false;
}

void IrcSession::markLoginComplete()
{
    // Clearing the manual flag is what allows reconnectIfWanted to act after a later drop. With
    // the attempt count back at zero, that first reconnect starts without a delay.
    m_loginComplete = true;
    m_manualSignOut = false;
    m_reconnectAttempts = 0;
    m_firewallHintShown = false;
    emit loggedIn();
}

void IrcSession::setReconnectDelays(int firstMs, int maxMs)
{
    m_firstReconnectDelayMs = firstMs;
    m_maxReconnectDelayMs = maxMs;
}

void IrcSession::showConnectionProgress(ChatColour colour, const QString &text)
{
    if (m_reconnectAttempts > 0)
        m_chat.showStatus(colour, text);
    else
        m_chat.show(colour, text);
}

bool IrcSession::markWelcomed(const QString &nick, const QString &externalHost)
{
    // The host is stored before the nick because setCurrentNick emits a signal: a directly
    // connected listener already sees the new host, while isWelcomed() still answers false.
    m_externalHost = externalHost;
    setCurrentNick(nick);
    m_welcomed = true;
    // The waiting GHOST is read and cleared in one go, so a second welcome on the same connection
    // does not report it again.
    const bool ghost = m_ghostPending;
    m_ghostPending = false;
    return ghost;
}

void IrcSession::signIn()
{
    // The user's (or start-up's) sign-in begins afresh: no reconnect waits any more.
    m_reconnectTimer.stop();
    m_reconnectAttempts = 0;
    m_firewallHintShown = false;
    startSignIn();
}

void IrcSession::startSignIn()
{
    try {
        // The old link is closed before anything else, so its late signals and queued lines cannot
        // mix with the new attempt. The settings are read again each time, so a reconnect also
        // picks up a changed channel or port.
        closeSocket();
        m_channelName = sessionSetting(m_settings, SessionSetting::Channel);
        m_channelKey = sessionSetting(m_settings, SessionSetting::ChannelKey);
        m_port = sessionSetting(m_settings, SessionSetting::Port);
        m_tlsPort = sessionSetting(m_settings, SessionSetting::TlsPort);
        emit signInStarted();
        m_signInPending = true;
        m_tcpConnected = false;
        // Without a nick the attempt ends here, but a name such as "Ped42" is left in place, so
        // the next sign-in has one to use.
        if (m_wantedNick.isEmpty()) {
            m_wantedNick = QStringLiteral("Ped") + QString::number(randomInt(0, 999));
            emit signInAbandoned();
            return;
        }
        if (!m_hooks.checkGame) {
            startConnecting();
            return;
        }
        // Without GTA2 the check asks for its folder; a cancelled question ends the attempt quietly.
        m_hooks.checkGame([this](bool found) { continueSignIn(found); });
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Red, failureText(e) == QLatin1String("Path not found")
                    ? QStringLiteral("GTA2 folder was not found!")
                    : failureMessage(QStringLiteral("Error connecting: %1 Line: %2"), e));
        emit signInAbandoned();
    }
}

void IrcSession::continueSignIn(bool gameFound)
{
    if (!gameFound) {
        m_signInPending = false;
        emit signInAbandoned();
        return;
    }
    startConnecting();
}

void IrcSession::startConnecting()
{
    // This has its own try block because the game check may answer later, when the one in
    // startSignIn has already been left.
    try {
        // The timer starts before the entry is checked, and the catch below leaves it running. An
        // unusable entry therefore still reaches onTimeout ten seconds later and gives way to the
        // next server, unless the timer is stopped first.
        m_signInTimeout.start();
        // at() throws for an index outside 0 to 19, and the catch below turns that into an error
        // line.
        const QString entry = m_serverList.at(size_t(m_serverIndex));
        m_entry = ServerEntry::parse(entry);
        // A port in the entry wins over the settings. Otherwise the TLS or the plain port setting
        // is used as text: " 6697 " gives 6697, while "abc" gives 0 with portOk false and is
        // refused below.
        const QString &portSetting = m_entry.tls ? m_tlsPort : m_port;
        bool portOk = false;
        const uint port = m_entry.port ? *m_entry.port : portSetting.trimmed().toUInt(&portOk);
        // The line is shown before the checks, so that an error after it can be matched to the
        // server and port it concerns.
        showConnectionProgress(ChatColour::Purple, QStringLiteral("Connecting to server: ") + entry + QStringLiteral(" port ")
                               + (m_entry.port ? QString::number(port) : portSetting) + (m_entry.tls ? QStringLiteral(" with TLS") : QString()));
        if (!m_entry.problem.isEmpty())
            throw LobbyError(QStringLiteral("This server entry cannot be used: ") + m_entry.problem);
        if (!m_entry.port && (!portOk || port == 0 || port > 65535))
            throw LobbyError(QStringLiteral("Invalid port number"));
        if (m_entry.tls && !QSslSocket::supportsSsl())
            throw LobbyError(QStringLiteral("TLS is not available on this computer (") + QSslSocket::sslLibraryBuildVersionString()
                             + QStringLiteral(")"));
        // Everything left from the previous connection goes before the socket opens: half a line
        // in the splitter or an unsent line in the queue would otherwise run into the new session.
        m_remoteClosed = false;
        m_errorState = false;
        m_splitter.reset();
        m_inbox.clear();
        m_outgoing.clear();
        m_cap.reset();
        // Work queued for an earlier connection compares its stored number with this one and does
        // nothing when they differ.
        ++m_connectAttempt;
        // The address must be bound before connecting, because it sets where the connection leaves
        // from.
        if (!m_localAddress.isNull())
            m_socket->bind(m_localAddress);
        if (m_entry.tls) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            if (!m_extraAuthorities.isEmpty())
                tls.addCaCertificates(m_extraAuthorities);
            m_socket->setSslConfiguration(tls);
            m_socket->connectToHostEncrypted(m_entry.host, quint16(port));
        } else {
            m_socket->connectToHost(m_entry.host, quint16(port));
        }
        emit connecting();
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Red, failureMessage(QStringLiteral("Error connecting: %1 Line: %2"), e));
        emit signInAbandoned();
    }
}

void IrcSession::onSslErrors(const QList<QSslError> &errors)
{
    const QSslCertificate certificate = m_socket->peerCertificate();
    // The player's own trust: exactly this certificate, whatever the system thinks of it.
    if (!m_entry.trustedSha256.isEmpty() && certificateSha256(certificate) == m_entry.trustedSha256) {
        // Qt goes on with the handshake only if the errors are ignored while this signal is being
        // handled, so the slot has to run directly and not queued. Only the listed errors are
        // waived.
        m_socket->ignoreSslErrors(errors);
        return;
    }
    m_chat.show(ChatColour::Red, certificateRefusalLine(m_entry.host, m_socket->peerPort(), errors, certificate));
    // The server is given up at once, as a timed-out one is; the socket is left to finish this signal.
    QTimer::singleShot(0, this, [this, attempt = m_connectAttempt] {
        if (attempt == m_connectAttempt)
            moveToNextServer();
    });
}

void IrcSession::onConnected()
{
    // Lines are small and each one matters now (a game announcement should not wait for the server
    // to acknowledge the line before it).
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // From here on onTimeout measures the sign-in by m_connectedClock instead of giving up at its
    // next tick.
    m_tcpConnected = true;
    m_reachedHosts.insert(m_entry.host);
    m_connectedClock.start();
    m_welcomed = false;
    m_ghostPending = false;
    showConnectionProgress(ChatColour::Purple, QStringLiteral("Logging in"));
    m_signInPending = false;
    // Asked before registering, so that a server with SASL holds registration until the talk ends.
    m_cap.begin(m_wantedNick, m_password, m_entry.tls || m_entry.saslWithoutTls);
    send(QStringLiteral("NICK ") + m_wantedNick);
    const QString tag = m_player.behindRouter() ? QStringLiteral(" AnywhereLobby :") + AppInfo::realnameTag() + QStringLiteral(" R")
                                                : QStringLiteral(" AnywhereLobby :") + AppInfo::realnameTag() + QStringLiteral(" ");
    const QString versionCode = m_hooks.gameVersionCode ? m_hooks.gameVersionCode() : QStringLiteral("?");
    send(QStringLiteral("USER ") + m_wantedNick + QLatin1Char(' ') + m_socket->localAddress().toString() + tag + versionCode
         + QLatin1Char(' ') + m_player.countryCode());
}

void IrcSession::onReadyRead()
{
    // Bytes that arrive once the link is closing are read and thrown away, so no line is handled
    // for a session that has ended.
    if (socketState() != SocketState::Connected) {
        m_socket->readAll();
        return;
    }
    if (!m_drainTimer.isActive())
        drainInbox();
}

void IrcSession::drainInbox()
{
    // Only as much is read as the inbox has room for: with 1,000,000 bytes waiting, at most 48,576
    // more are taken. The rest stays in the socket's buffer.
    if (m_inbox.size() < kInboxBytes)
        m_inbox.append(m_socket->read(kInboxBytes - m_inbox.size()));
    QElapsedTimer slice;
    slice.start();
    // A shared copy: a line's handler may start a new connection, which empties the inbox.
    const QByteArray pending = m_inbox;
    const qsizetype taken = processBytes(pending, [&slice] { return slice.elapsed() >= kSliceMs; });
    // A block that ended the session is dropped whole; one cut short by the slice goes on next turn.
    if (socketState() != SocketState::Connected) {
        m_inbox.clear();
        return;
    }
    m_inbox.remove(0, taken);
    // The socket does not signal readyRead again for bytes it has already announced, so leftovers
    // in either buffer need this timer. Without it they would lie there until the server sent
    // something more.
    if (!m_inbox.isEmpty() || m_socket->bytesAvailable() > 0)
        m_drainTimer.start();
}

void IrcSession::receiveBytesForTest(const QByteArray &bytes)
{
    // The flag stands in for a connected socket in processBytes. closeSocket clears it, so a line
    // that signs out stops the remaining test bytes too.
    m_receivingForTest = true;
    processBytes(bytes, [] { return false; });
    m_receivingForTest = false;
}

qsizetype IrcSession::processBytes(QByteArrayView bytes, const std::function<bool()> &timeUp)
{
    try {
        const auto onLine = [&](const QByteArray &bytesOfLine) {
            if (m_lineHandler)
                m_lineHandler(decodeUtf8OrWindows1252(bytesOfLine));
            // The dispatcher may have signed out: the rest of the block belongs to no session.
            if (!m_receivingForTest && socketState() != SocketState::Connected)
                return LineSplitter::Next::Stop;
            // The time is checked after a line has been handled, so even a slow handler gets one
            // line done per turn and the inbox keeps shrinking.
            return timeUp() ? LineSplitter::Next::Stop : LineSplitter::Next::Continue;
        };
        const auto onOverlong = [this] {
            m_chat.show(ChatColour::Red, QStringLiteral("The server sent a line longer than IRC allows; it was dropped."));
        };
        return m_splitter.feed(bytes, onLine, onOverlong);
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Black, failureMessage(QStringLiteral("error during data arrival: %2 %1"), e));
        const QString report = m_reports.admit(failureMessage(QStringLiteral("DA%2 %2"), e));
        if (!report.isNull())
            m_outgoing.pushIfIdle(lineBytes(QStringLiteral("PRIVMSG GTA2LBBOT :") + report));
        // An exception from a line handler ends the session as a manual sign-out, so no automatic
        // reconnect follows that could meet the same line again. The whole block counts as taken.
        signOut();
        return bytes.size();
    }
}

// The line ends are replaced before the real one is added: "hi\r\nQUIT" becomes "hi  QUIT"
// followed by a single CR LF.
QByteArray IrcSession::lineBytes(const QString &line) const
{
    QByteArray bytes = line.toUtf8();
    // One call sends one line: line ends inside it would smuggle in further commands.
    bytes.replace('\r', ' ').replace('\n', ' ');
    bytes.append("\r\n");
    return bytes;
}

bool IrcSession::writeLine(const QByteArray &bytes)
{
    // Success means the socket took every byte into its buffer, not that the server has received
    // them.
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->write(bytes) == bytes.size())
        return true;
    m_chat.show(ChatColour::Red, QStringLiteral("Unable to send data.  Not connected?"));
    return false;
}

void IrcSession::send(const QString &line)
{
    // The state is checked before queuing, so that a line typed while offline is refused at once
    // and does not wait in the queue.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_chat.show(ChatColour::Red, QStringLiteral("Unable to send data.  Not connected?"));
        return;
    }
    m_outgoing.push(lineBytes(line));
}

void IrcSession::sendAnswer(Answer kind, const QString &nick, const QString &line)
{
    // Unlike send, this stays silent when offline, because no user is waiting for an automatic
    // answer. The key joins the kind's number and the lower-cased nick, so "Bob" and "bob" count
    // as the same player for the same kind.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_outgoing.pushAnswer(QByteArray::number(int(kind)) + ' ' + nick.toLower().toUtf8(), lineBytes(line));
}

void IrcSession::reportError(const QString &text)
{
    // A null string from the limiter means this report is held back.
    const QString report = m_reports.admit(text);
    if (!report.isNull() && m_socket->state() == QAbstractSocket::ConnectedState)
        m_outgoing.pushIfIdle(lineBytes(reportLine(report)));
}

void IrcSession::signOut()
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        // The farewell goes at once: lines still waiting for the server's allowance are dropped.
        m_outgoing.clear();
        writeLine(lineBytes(QStringLiteral("QUIT :signed out")));
        // closeSocket aborts whatever is still open, which discards unsent bytes, so the QUIT has
        // to be pushed out before it.
        m_socket->flush();
    }
    m_chat.show(ChatColour::Purple, QStringLiteral("Disconnected"));
    closeSocket();
    // The flag is set before signedOut() is emitted, so a listener that calls reconnectIfWanted
    // does not start a new connection.
    m_manualSignOut = true;
    m_reconnectTimer.stop();
    m_reconnectAttempts = 0;
    enterSignedOutState();
}

void IrcSession::closeSocket()
{
    m_receivingForTest = false;
    m_cap.reset();
    m_outgoing.clear();
    m_drainTimer.stop();
    // Closing emits disconnected() at once; that is our own close, not the server's.
    m_closingByUs = true;
    // A polite close may have to wait for pending bytes; abort() then ends it at once, so the
    // socket is unconnected and ready for reuse when this returns.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_closingByUs = false;
    // Clearing both flags makes socketState answer Closed after our own close, instead of the
    // Closing or Error of the old link.
    m_remoteClosed = false;
    m_errorState = false;
}

void IrcSession::enterSignedOutState()
{
    m_loginComplete = false;
    m_signInTimeout.stop();
    emit signedOut();
}

void IrcSession::nextServer()
{
    // The request to stay is used up by one call; the call after it rotates again.
    if (m_skipServerRotation) {
        m_skipServerRotation = false;
        return;
    }
    ++m_serverIndex;
    if (m_serverIndex > kServerSlots - 1)
        m_serverIndex = 0;
    // The first empty slot ends the list. With slots 0 to 2 filled the order is 0, 1, 2, 0, and an
    // entry placed after a gap is not reached by rotation.
    if (m_serverList.at(size_t(m_serverIndex)).isEmpty())
        m_serverIndex = 0;
    showConnectionProgress(ChatColour::Purple, QStringLiteral("Server changed to: ") + m_serverList.at(size_t(m_serverIndex)));
}

void IrcSession::reconnectIfWanted()
{
    // A reconnect that is already waiting is left alone, so repeated calls neither push it back
    // nor raise the attempt count.
    if (m_manualSignOut || !m_settings.record().reconnect || m_reconnectTimer.isActive())
        return;
    if (m_reconnectAttempts == 0) {
        // The count is still 0 while this runs, so progress shown during the call appears as
        // ordinary chat lines; later attempts share the status line.
        startSignIn();
        m_reconnectAttempts = 1;
        m_chat.show(ChatColour::Purple, QStringLiteral("* Reconnecting... *"));
        return;
    }
    // A server that is down for a while is asked less and less often.
    const int doublings = std::min(m_reconnectAttempts - 1, 16);
    // With the default delays, counts of 1, 2 and 3 wait 2, 4 and 8 seconds, and a count of 6
    // would give 64 but is held at 60. Limiting the doublings to 16 keeps the 64-bit shift from
    // overflowing however long the server stays down.
    const int delayMs = int(std::min<qint64>(m_maxReconnectDelayMs, qint64(m_firstReconnectDelayMs) << doublings));
    ++m_reconnectAttempts;
    m_reconnectTimer.start(delayMs);
    // The count was raised just before, so the first delayed try reads "attempt 2". Seconds are
    // rounded up: 1500 ms is shown as 2 s.
    showConnectionProgress(ChatColour::Purple, QStringLiteral("* Reconnecting in ") + QString::number((delayMs + 999) / 1000)
                           + QStringLiteral(" s (attempt ") + QString::number(m_reconnectAttempts) + QStringLiteral(") *"));
}

void IrcSession::onTimeout()
{
    // Once connected, the sign-in itself has a bounded wait: a server that accepts the connection and
    // never answers ends here too instead of leaving the lobby "Logging in" for ever.
    if (m_tcpConnected) {
        if (m_loginComplete)
            m_signInTimeout.stop();
        // The limit is only tested at the ten-second ticks. With the default 30 seconds, a link
        // made one second after the start passes the ticks at 10, 20 and 30 seconds and is given
        // up at the one at 40.
        if (m_loginComplete || m_connectedClock.elapsed() < m_loginTimeoutMs)
            return;
    }
    showConnectionProgress(ChatColour::Purple, QStringLiteral("The connection to the server timed out"));
    moveToNextServer();
}

void IrcSession::moveToNextServer()
{
    // The flag can still be set from before the first completed login, and reconnectIfWanted would
    // then refuse to try the next server.
    m_manualSignOut = false;
    m_signInTimeout.stop();
    closeSocket();
    nextServer();
    // This must come before the reconnect: it stops the time-out timer, which an immediate new
    // attempt starts again.
    enterSignedOutState();
    reconnectIfWanted();
}

void IrcSession::onDisconnected()
{
    // closeSocket raises this flag around its own close, which emits the same signal.
    if (m_closingByUs)
        return;
    // The server closed the link: the status monitor sees "Closing" until it closes the socket.
    m_remoteClosed = true;
}

void IrcSession::onError()
{
    if (m_closingByUs)
        return;
    const auto error = m_socket->error();
    if (error == QAbstractSocket::RemoteHostClosedError) {
        m_remoteClosed = true;
        return;
    }
    // A remote close has returned above, so other failures, such as a failed host lookup, are what
    // socketState reports as Error.
    m_errorState = true;
    // A refusal from a server this run has reached before means it is down; only one never reached
    // may be kept away by a firewall, and the hint is given once.
    if (error == QAbstractSocket::ConnectionRefusedError && !m_reachedHosts.contains(m_entry.host) && !m_firewallHintShown) {
        m_firewallHintShown = true;
        m_chat.show(ChatColour::Purple, QStringLiteral("Connection is forcefully rejected - Make sure Anywhere Lobby is allowed in your application firewall"));
    }
}

IrcSession::SocketState IrcSession::socketState() const
{
    switch (m_socket->state()) {
    case QAbstractSocket::HostLookupState:
        return SocketState::ResolvingHost;
    case QAbstractSocket::ConnectingState:
        return SocketState::Connecting;
    case QAbstractSocket::ConnectedState:
        return m_remoteClosed ? SocketState::Closing : SocketState::Connected;
    case QAbstractSocket::BoundState:
        return SocketState::Open;
    case QAbstractSocket::ListeningState:
        return SocketState::Listening;
    case QAbstractSocket::ClosingState:
        return SocketState::Closing;
    case QAbstractSocket::UnconnectedState:
        break;
    }
    // An unconnected socket says nothing about why, so the flags decide. An error comes first,
    // then a close by the server, and with neither set the link is simply closed.
    if (m_errorState)
        return SocketState::Error;
    if (m_remoteClosed)
        return SocketState::Closing;
    return SocketState::Closed;
}
