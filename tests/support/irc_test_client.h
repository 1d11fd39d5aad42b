#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <memory>
#include <vector>

// A raw IRC line client for simulated players in tests and the demo.
// Lines are 8-bit (Latin-1) without their line end; server PINGs are
// answered automatically. Every received line is kept in order.
//
// waitForLine() looks at the received lines that no earlier waitForLine()
// has returned, oldest first, so a line that arrived before the call is
// still found; the returned line is then used up. It runs a local event
// loop while waiting, so other sockets and timers keep working.
class IrcTestClient : public QObject
{
    Q_OBJECT

public:
    explicit IrcTestClient(QObject *parent = nullptr);
    ~IrcTestClient() override;

    // Starts connecting without waiting: connected() or disconnected() follows.
    void open(quint16 port, const QString &host = QStringLiteral("127.0.0.1"));

    // Connects and waits until the TCP connection is up (or failed).
    bool connectTo(quint16 port, int timeoutMs = 5000,
                   const QString &host = QStringLiteral("127.0.0.1"));

    // Sends NICK and "USER user 127.0.0.1 AnywhereLobby :realname" and waits
    // for the end of the message of the day (376 or 422). An empty user
    // takes the nick, an empty realname "test client". Returns false on
    // 432, 433, ERROR, disconnect or time-out; the lines stay in lines().
    bool registerAs(const QString &nick, const QString &user = QString(),
                    const QString &realname = QString(), int timeoutMs = 10000);

    // A simulated lobby player (realname "GTA2LB1491 1 NL") on `port`, registered and, when
    // `joinChannel`, in #gta2lb; null when any step fails.
    static std::unique_ptr<IrcTestClient> lobbyPlayer(quint16 port, const QString &nick, bool joinChannel = true);

    // Registers the client's nick with NickServ (which also identifies it); whether NickServ said so
    // within timeoutMs.
    bool registerWithNickServ(const QString &password, int timeoutMs = 10000);

    // Sends one line; CR LF is added. Ignored when not connected.
    void send(const QString &line);

    // The first unused received line matching re, or an empty string when
    // none arrives within timeoutMs or the connection closes first.
    QString waitForLine(const QRegularExpression &re, int timeoutMs = 5000);

    // Received lines that match re (used or not), without waiting.
    QStringList linesMatching(const QRegularExpression &re) const;

    // Every line received so far, in order.
    QStringList lines() const;

    // Waits until the server has closed the connection.
    bool waitForDisconnected(int timeoutMs = 5000);

    // Sends "QUIT :message" when connected and closes the socket.
    void quit(const QString &message = QStringLiteral("bye"));

    bool isConnected() const;

    // The nick the server knows this client by: from 001, then from NICK
    // lines about this client.
    QString nick() const;

signals:
    void connected();
    void lineReceived(const QString &line);
    // The connection closed, or a connection attempt failed.
    void disconnected();

private:
    void readLines();
    void handleLine(const QString &line);
    // Runs a local event loop until done() is true or timeoutMs passes.
    template <typename Done>
    bool waitUntil(Done done, int timeoutMs);

    QTcpSocket m_socket;
    QByteArray m_buffer;
    QStringList m_lines;
    std::vector<bool> m_used;
    QString m_nick;
    bool m_wasConnected = false;
};
