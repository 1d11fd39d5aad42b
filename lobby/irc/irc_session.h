#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

class Lobby;
class QTcpSocket;

// The one IRC connection: sign-in, the received bytes turned into lines, sending, signing out, the
// 10-second connection time-out, server rotation and the automatic reconnect.
class IrcSession : public QObject {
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
    // A line longer than this without a line feed is dropped: an unbounded buffer lets a server exhaust memory.
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

    // The session record.
    QString channelName = QStringLiteral("#gta2lb");
    QString channelKey = QStringLiteral("plinkus");
    QString ircPort = QStringLiteral("8067");
    std::array<QString, kServerSlots> serverList;
    qint16 serverIndex = 0;
    QString wantedNick;
    QString currentNick;
    QString ircPassword;
    bool tcpConnected = false;
    bool signInPending = false;
    bool manualSignOut = true;
    bool skipServerRotation = false;
    bool loginComplete = false;
    QString externalHost;
    bool welcomed = false;     // the server sent its welcome (001) in this session
    bool ghostPending = false; // a GHOST waits for the welcome
    QString userStatus;

    explicit IrcSession(Lobby &lobby, QObject *parent = nullptr);
    ~IrcSession() override;

    // Sign in (the Sign In button and menu entry, start-up, AutoReconnect).
    void cmdConnect_click();
    void SignOut();
    // Send one line; CR LF is added. A failure is shown, never raised.
    void send(const QString &line);
    void SetSignedOutState();
    void NextServer();
    void AutoReconnect();
    // "PRIVMSG GTA2LBBOT : " + text.
    void ErrorReport(const QString &text);

    SocketState socketState() const;
    // Close the socket without sending QUIT.
    void closeSocket();
    // The host part of a server entry: the text before its first blank.
    static QString hostOf(const QString &entry);

    // The line consumer (the dispatcher). Runs once per complete line.
    void setLineHandler(std::function<void(const QString &line)> handler) { m_lineHandler = std::move(handler); }
    // Test and fuzz seam: `bytes` take the receive path as if a connected socket had delivered them. A
    // sign-out on one of their lines discards the rest, as on a real link.
    void receiveBytesForTest(const QByteArray &bytes);

    QTimer &timeoutTimer() { return m_timTimeout; }

signals:
    // Emitted by SetSignedOutState, for the parts that reset with it (probe, games list).
    void signedOut();

private:
    void continueSignIn();
    void startConnecting();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void onError();
    void onTimeout();
    void setSignInControls(bool signInEnabled);
    void processBytes(const QByteArray &bytes);
    static QString decodeLine(const QByteArray &bytes);

    Lobby &m_lobby;
    QTcpSocket *m_socket;
    QTimer m_timTimeout;
    QByteArray m_lineBuffer;
    bool m_discardingLongLine = false;
    bool m_remoteClosed = false;
    bool m_errorState = false;
    bool m_closingByUs = false;
    std::function<void(const QString &)> m_lineHandler;
    bool m_receivingForTest = false;
};
