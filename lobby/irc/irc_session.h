#pragma once

#include "common/chat_colour.h"
#include "irc/cap_negotiation.h"
#include "irc/line_sender.h"
#include "irc/line_splitter.h"
#include "irc/outgoing_queue.h"
#include "irc/report_limiter.h"
#include "irc/server_entry.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QList>
#include <QSet>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class ChatSink;
class LobbySettingsStore;
class LocalPlayer;
class QSslSocket;

// The one IRC connection and its sign-in: plain text or TLS as the server entry asks, the capability
// talk (and SASL) before registration, the received bytes turned into lines, sending, signing out,
// the 10-second connection time-out, server rotation and the automatic reconnect. It knows nothing of
// GTA2 or of the lobby's messages: the game check before a sign-in is a hook, the lines go to a
// handler, and a sign-out is a signal for the owners of what a session fills.
class IrcSession : public QObject, public LineSender {
    Q_OBJECT

public:
    // The socket states the status monitor reads, numbered as the lobby always numbered them.
    enum class SocketState {
        Closed = 0,
        Open = 1,
        Listening = 2,
        ConnectionPending = 3,
        ResolvingHost = 4,
        HostResolved = 5,
        Connecting = 6,
        Connected = 7,
        Closing = 8,
        Error = 9,
    };

    static constexpr int kServerSlots = 20;
    static constexpr int kTimeoutMs = 10000;
    // A server that accepts the connection must complete the sign-in within this long.
    static constexpr int kLoginTimeoutMs = 30000;
    // The automatic reconnect: the first attempt at once, then after 2, 4, 8 … seconds, at most a minute.
    static constexpr int kFirstReconnectDelayMs = 2000;
    static constexpr int kMaxReconnectDelayMs = 60000;
    // Received lines are handled in slices of this long, so that a flood of lines keeps the window
    // responsive; the rest waits for the next turn of the event loop.
    static constexpr int kSliceMs = 20;
    // Received bytes held in the lobby at most; beyond them the connection itself waits.
    static constexpr qsizetype kInboxBytes = 1024 * 1024;

    using ServerList = std::array<QString, kServerSlots>;
    // Runs before every sign-in; answers whether the sign-in may go on (false: the user gave up).
    using GameCheck = std::function<void(std::function<void(bool found)> answer)>;
    struct Hooks {
        GameCheck checkGame;                        // null: always go on
        std::function<QString()> gameVersionCode;   // for the USER line; null: "?"
    };

    // `extraAuthorities` are trusted for TLS besides the system's own (the tests' certificate authority).
    IrcSession(LobbySettingsStore &settings, LocalPlayer &player, ChatSink &chat, Hooks hooks = {},
               QList<QSslCertificate> extraAuthorities = {}, QObject *parent = nullptr);
    ~IrcSession() override;

    // Sign in (the Sign In button and menu entry, start-up, the automatic reconnect).
    void signIn();
    // QUIT, close, and the signed-out state; a sign-out by the user's decision.
    void signOut();
    void send(const QString &line) override;
    void sendAnswer(Answer kind, const QString &nick, const QString &line) override;
    void reportError(const QString &text) override;
    // Tests pace the outgoing lines faster than a real server needs.
    void setPacing(OutgoingQueue::Pacing pacing) { m_outgoing.setPacing(pacing); }
    // Forgets the session: login and time-out end, signedOut() tells the rest.
    void enterSignedOutState();
    void nextServer();
    // The next nextServer() call leaves the server as it is (a /quit).
    void skipNextServerRotation() { m_skipServerRotation = true; }
    void reconnectIfWanted();
    // Tests wait less between attempts.
    void setReconnectDelays(int firstMs, int maxMs);
    bool isReconnectScheduled() const { return m_reconnectTimer.isActive(); }
    // A line about the connection's progress. While automatic reconnects fail one after another, such
    // lines share one status line in the chat instead of adding lines at every attempt.
    void showConnectionProgress(ChatColour colour, const QString &text);

    SocketState socketState() const;
    // Close the socket without sending QUIT.
    void closeSocket();
    // The capability talk of the current connection; the dispatcher hands it the server's replies.
    CapNegotiation &capNegotiation() { return m_cap; }

    // The line consumer (the dispatcher). Runs once per complete line.
    void setLineHandler(std::function<void(const QString &line)> handler) { m_lineHandler = std::move(handler); }
    // Test and fuzz seam: `bytes` take the receive path as if a connected socket had delivered them. A
    // sign-out on one of their lines discards the rest, as on a real link.
    void receiveBytesForTest(const QByteArray &bytes);
    QTimer &timeoutTimer() { return m_signInTimeout; }
    void setLoginTimeout(int ms) { m_loginTimeoutMs = ms; }
    // Bench and fuzz seam: a user called `nick`, seen from `externalHost`, who has just connected and is
    // not yet welcomed, as at the start of a registration; password and status cleared.
    void resetRegistrationForTest(const QString &nick, const QString &externalHost);

    // The channel, its key and the port, as read from the settings at the last sign-in.
    const QString &channelName() const { return m_channelName; }
    const QString &channelKey() const { return m_channelKey; }
    const QString &port() const { return m_port; }
    const ServerList &serverList() const { return m_serverList; }
    void setServerList(const ServerList &servers) { m_serverList = servers; }
    void setServer(int slot, const QString &entry) { m_serverList.at(size_t(slot)) = entry; }
    qint16 serverIndex() const { return m_serverIndex; }
    void setServerIndex(qint16 index) { m_serverIndex = index; }
    // The local address connections leave from, on a computer with several; null: the system's choice.
    void setLocalAddress(const QHostAddress &address) { m_localAddress = address; }

    // The nick the user asked for, and the one the server knows the user by.
    const QString &wantedNick() const { return m_wantedNick; }
    void setWantedNick(const QString &nick) { m_wantedNick = nick; }
    const QString &currentNick() const { return m_currentNick; }
    void setCurrentNick(const QString &nick);
    // The NickServ password (or the placeholder).
    const QString &password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }

    bool isTcpConnected() const { return m_tcpConnected; }
    bool isSignInPending() const { return m_signInPending; }
    // Signed out by decision (or never signed in): the status monitor leaves the socket alone.
    bool isManualSignOut() const { return m_manualSignOut; }
    void setManualSignOut(bool on) { m_manualSignOut = on; }
    bool isLoginComplete() const { return m_loginComplete; }
    // The first name list arrived: the session is the user's; watching the socket may reconnect again.
    void markLoginComplete();

    // The server's welcome (001): the nick it gave and the host the world sees. Returns whether a
    // GHOST was waiting for it.
    bool markWelcomed(const QString &nick, const QString &externalHost);
    bool isWelcomed() const { return m_welcomed; }
    // A server takes no commands before its welcome: a GHOST asked for earlier waits for it.
    void deferGhost() { m_ghostPending = true; }
    bool isGhostPending() const { return m_ghostPending; }
    const QString &externalHost() const { return m_externalHost; }

    // The user's own lobby status: empty, "A" (away), "2" (GTA2 running) or "hosting".
    const QString &userStatus() const { return m_userStatus; }
    void setUserStatus(const QString &status) { m_userStatus = status; }

signals:
    // A sign-in began: a second one cannot start meanwhile.
    void signInStarted();
    // The sign-in stopped before connecting (no nick yet, no GTA2, an error): another may start.
    void signInAbandoned();
    // The connection to a server is being made: it can be signed out of.
    void connecting();
    // The session ended; the owners of the roster, the games list, the probe and the controls reset.
    void signedOut();
    // The first name list arrived: the user is in the channel.
    void loggedIn();
    void currentNickChanged(const QString &nick);

private:
    void startSignIn();
    void continueSignIn(bool gameFound);
    void startConnecting();
    void onConnected();
    void onSslErrors(const QList<QSslError> &errors);
    void onReadyRead();
    void onDisconnected();
    void onError();
    void onTimeout();
    // Gives up the server in use: the next one is tried when reconnecting is on.
    void moveToNextServer();
    void drainInbox();
    // Handles the complete lines of `bytes`; answers how many bytes were taken (fewer when `timeUp`
    // says the slice is over, or the session ended on a line).
    qsizetype processBytes(QByteArrayView bytes, const std::function<bool()> &timeUp);
    bool writeLine(const QByteArray &bytes);
    QByteArray lineBytes(const QString &line) const;

    LobbySettingsStore &m_settings;
    LocalPlayer &m_player;
    ChatSink &m_chat;
    Hooks m_hooks;
    QSslSocket *m_socket;
    QList<QSslCertificate> m_extraAuthorities;
    ServerEntry m_entry;
    quint64 m_connectAttempt = 0; // counts the connections begun, so late work can tell its own
    CapNegotiation m_cap;
    QTimer m_signInTimeout;
    QTimer m_reconnectTimer;
    int m_reconnectAttempts = 0;
    int m_firstReconnectDelayMs = kFirstReconnectDelayMs;
    int m_maxReconnectDelayMs = kMaxReconnectDelayMs;
    // Hosts this run has reached: a refusal from one of them means a server down, not a firewall.
    QSet<QString> m_reachedHosts;
    bool m_firewallHintShown = false;
    LineSplitter m_splitter;
    QByteArray m_inbox;
    QTimer m_drainTimer;
    OutgoingQueue m_outgoing;
    ReportLimiter m_reports;
    bool m_remoteClosed = false;
    bool m_errorState = false;
    bool m_closingByUs = false;
    std::function<void(const QString &)> m_lineHandler;
    bool m_receivingForTest = false;

    QString m_channelName = QStringLiteral("#gta2lb");
    QString m_channelKey = QStringLiteral("plinkus");
    QString m_port = QStringLiteral("8067");
    QString m_tlsPort = QStringLiteral("6697");
    ServerList m_serverList;
    qint16 m_serverIndex = 0;
    QString m_wantedNick;
    QString m_currentNick;
    QString m_password;
    bool m_tcpConnected = false;
    bool m_signInPending = false;
    bool m_manualSignOut = true;
    bool m_skipServerRotation = false;
    bool m_loginComplete = false;
    QString m_externalHost;
    bool m_welcomed = false;
    bool m_ghostPending = false;
    QString m_userStatus;
    QHostAddress m_localAddress;
    QElapsedTimer m_connectedClock;
    int m_loginTimeoutMs = kLoginTimeoutMs;
};
