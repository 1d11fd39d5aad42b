#include "irc_session.h"

#include "common/app_info.h"
#include "common/lobby_error.h"
#include "common/random_int.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "protocol/games_list.h"
#include "irc/roster.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"

#include <QStringDecoder>
#include <QTcpSocket>

IrcSession::IrcSession(Lobby &lobby, QObject *parent)
    : QObject(parent)
    , m_lobby(lobby)
    , m_socket(new QTcpSocket(this))
{
    m_timTimeout.setInterval(kTimeoutMs);
    connect(&m_timTimeout, &QTimer::timeout, this, &IrcSession::onTimeout);
    connect(m_socket, &QTcpSocket::connected, this, &IrcSession::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &IrcSession::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &IrcSession::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &IrcSession::onError);
}

IrcSession::~IrcSession()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

QString IrcSession::hostOf(const QString &entry)
{
    const qsizetype blank = entry.indexOf(QLatin1Char(' '));
    return blank < 0 ? entry : entry.left(blank);
}

void IrcSession::setSignInControls(bool signInEnabled)
{
    m_lobby.controls().setSignInEnabled(signInEnabled);
}

void IrcSession::cmdConnect_click()
{
    int step = 1;
    try {
        closeSocket();
        step = 2;
        LobbySettingsStore &store = m_lobby.settings();
        channelName = sessionSetting(store, SessionSetting::Channel);
        channelKey = sessionSetting(store, SessionSetting::ChannelKey);
        ircPort = sessionSetting(store, SessionSetting::Port);
        step = 3;
        setSignInControls(false);
        signInPending = true;
        tcpConnected = false;
        step = 4;
        if (wantedNick.isEmpty()) {
            wantedNick = QStringLiteral("Ped") + QString::number(RandomInt(0, 999));
            setSignInControls(true);
            return;
        }
        step = 5;
        m_lobby.gta2().DisplayVerInfo();
        step = 6;
        m_lobby.gta2().setFolder(m_lobby.gta2().folder());
        continueSignIn();
    } catch (const std::exception &e) {
        const QString text = failureText(e);
        m_lobby.displaychat(ChatColour::Red, text == QLatin1String("Path not found")
                                                 ? QStringLiteral("GTA2 folder was not found!")
                                                 : QStringLiteral("Error connecting: ") + text + QStringLiteral(" Line: ") + QString::number(step));
        setSignInControls(true);
    }
}

// Step 7 of the sign-in: without gta2.exe in the folder the folder dialog is shown and the test repeats;
// a cancelled dialog ends the attempt quietly.
void IrcSession::continueSignIn()
{
    Gta2Install &gta2 = m_lobby.gta2();
    if (!gta2.hasExecutable()) {
        if (gta2.browseCancelled) {
            gta2.browseCancelled = false;
            signInPending = false;
            setSignInControls(true);
            return;
        }
        gta2.BrowseForGTA2Folder([this](bool) {
            setSignInControls(true);
            continueSignIn();
        });
        return;
    }
    startConnecting();
}

void IrcSession::startConnecting()
{
    int step = 8;
    try {
        m_timTimeout.start();
        step = 9;
        const QString entry = serverList.at(size_t(serverIndex));
        m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Connecting to server: ") + entry + QStringLiteral(" port ") + ircPort);
        step = 10;
        bool portOk = false;
        const uint port = ircPort.trimmed().toUInt(&portOk);
        if (!portOk || port == 0 || port > 65535)
            throw LobbyError(QStringLiteral("Invalid port number"));
        m_remoteClosed = false;
        m_errorState = false;
        m_lineBuffer.clear();
        m_discardingLongLine = false;
        m_socket->connectToHost(hostOf(entry), quint16(port));
        step = 11;
        m_lobby.controls().setSignOutEnabled(true);
        setSignInControls(false);
    } catch (const std::exception &e) {
        m_lobby.displaychat(ChatColour::Red, QStringLiteral("Error connecting: ") + failureText(e) + QStringLiteral(" Line: ") + QString::number(step));
        setSignInControls(true);
    }
}

void IrcSession::onConnected()
{
    tcpConnected = true;
    welcomed = false;
    ghostPending = false;
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Logging in"));
    signInPending = false;
    send(QStringLiteral("NICK ") + wantedNick);
    const QString tag = m_lobby.state().behindRouter ? QStringLiteral(" AnywhereLobby :") + AppInfo::realnameTag() + QStringLiteral(" R")
                                                     : QStringLiteral(" AnywhereLobby :") + AppInfo::realnameTag() + QStringLiteral(" ");
    send(QStringLiteral("USER ") + wantedNick + QLatin1Char(' ') + m_socket->localAddress().toString() + tag
         + m_lobby.gta2().versionCode() + QLatin1Char(' ') + m_lobby.state().countryCode);
}

void IrcSession::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    if (socketState() != SocketState::Connected)
        return;
    processBytes(bytes);
}

void IrcSession::receiveBytesForTest(const QByteArray &bytes)
{
    m_receivingForTest = true;
    processBytes(bytes);
    m_receivingForTest = false;
}

void IrcSession::processBytes(const QByteArray &bytes)
{
    int location = 1;
    try {
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char byte = bytes.at(i);
            if (byte == '\n') {
                location = 2;
                if (m_discardingLongLine) {
                    m_discardingLongLine = false;
                    continue;
                }
                const QString line = decodeLine(m_lineBuffer);
                m_lineBuffer.clear();
                if (m_lineHandler)
                    m_lineHandler(line);
                location = 3;
                // The dispatcher may have signed out: the rest of the block belongs to no session.
                if (!m_receivingForTest && socketState() != SocketState::Connected)
                    return;
                location = 1;
            } else if (byte == '\r' || m_discardingLongLine) {
                continue;
            } else {
                if (m_lineBuffer.size() >= kMaxLineBytes) {
                    m_lineBuffer.clear();
                    m_lineBuffer.squeeze();
                    m_discardingLongLine = true;
                    m_lobby.displaychat(ChatColour::Red, QStringLiteral("The server sent a line longer than 1 MiB; it was dropped."));
                    continue;
                }
                m_lineBuffer.append(byte);
            }
        }
    } catch (const std::exception &e) {
        const QString n = QString::number(location);
        m_lobby.displaychat(ChatColour::Black, QStringLiteral("error during data arrival: ") + n + QLatin1Char(' ') + failureText(e));
        send(QStringLiteral("PRIVMSG GTA2LBBOT :DA") + n + QLatin1Char(' ') + n);
        SignOut();
    }
}

// Valid UTF-8 is read as UTF-8; anything else one character per byte, so old 8-bit clients still read.
QString IrcSession::decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

void IrcSession::send(const QString &line)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        m_lobby.displaychat(ChatColour::Red, QStringLiteral("Unable to send data.  Not connected?"));
        return;
    }
    QByteArray bytes = line.toUtf8();
    // One call sends one line: line ends inside it would smuggle in further commands.
    bytes.replace('\r', ' ').replace('\n', ' ');
    bytes.append("\r\n");
    if (m_socket->write(bytes) != bytes.size())
        m_lobby.displaychat(ChatColour::Red, QStringLiteral("Unable to send data.  Not connected?"));
}

void IrcSession::ErrorReport(const QString &text)
{
    send(QStringLiteral("PRIVMSG GTA2LBBOT : ") + text);
}

void IrcSession::SignOut()
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        send(QStringLiteral("QUIT :signed out"));
        m_socket->flush();
    }
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Disconnected"));
    closeSocket();
    manualSignOut = true;
    SetSignedOutState();
}

void IrcSession::closeSocket()
{
    m_receivingForTest = false;
    // Closing emits disconnected() at once; that is our own close, not the server's.
    m_closingByUs = true;
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_closingByUs = false;
    m_remoteClosed = false;
    m_errorState = false;
}

void IrcSession::SetSignedOutState()
{
    emit signedOut();
    m_lobby.roster().ClearRoster();
    LobbyControls &controls = m_lobby.controls();
    controls.setChatInputEnabled(false);
    loginComplete = false;
    m_lobby.games().ClearGameEntries();
    m_timTimeout.stop();
    controls.setCreateGameEnabled(false);
    controls.setSendEnabled(false);
    controls.setSignOutEnabled(false);
    controls.setSignInEnabled(true);
}

void IrcSession::NextServer()
{
    if (skipServerRotation) {
        skipServerRotation = false;
        return;
    }
    ++serverIndex;
    if (serverIndex > kServerSlots - 1)
        serverIndex = 0;
    if (serverList.at(size_t(serverIndex)).isEmpty())
        serverIndex = 0;
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Server changed to: ") + serverList.at(size_t(serverIndex)));
}

void IrcSession::AutoReconnect()
{
    if (manualSignOut || !m_lobby.settings().record().Reconnect)
        return;
    cmdConnect_click();
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("* Reconnecting... *"));
}

void IrcSession::onTimeout()
{
    if (tcpConnected)
        return;
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("The connection to the server timed out"));
    manualSignOut = false;
    m_timTimeout.stop();
    closeSocket();
    NextServer();
    SetSignedOutState();
    AutoReconnect();
}

void IrcSession::onDisconnected()
{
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
    m_errorState = true;
    if (error == QAbstractSocket::ConnectionRefusedError)
        m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Connection is forcefully rejected - Make sure Anywhere Lobby is allowed in your application firewall"));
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
    if (m_errorState)
        return SocketState::Error;
    if (m_remoteClosed)
        return SocketState::Closing;
    return SocketState::Closed;
}
