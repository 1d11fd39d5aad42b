#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class ChatSink;
class QTcpSocket;

// Tells whether the hosted GTA2 session is up: every second it sends DirectPlay's EnumSessions
// request to the local enumeration service, naming our listening port as the return address, and
// a hosting GTA2 answers by connecting there. The first answer means "announce"; five ticks without
// one mean "withdraw". Nothing here fails towards the caller: a lost request is sent again next tick.
class ProbeGta2 : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kListenPort = 2300;
    static constexpr quint16 kEnumerationPort = 47624;
    static constexpr int kTickMs = 1000;
    static constexpr qint32 kSilentTicksToWithdraw = 5;

    explicit ProbeGta2(ChatSink &chat, QObject *parent = nullptr);
    ~ProbeGta2() override;

    // (Re)opens the listener for answers. On failure shows the reason in the chat and returns false.
    bool startListening(quint16 port);
    // Listens on the host port: 2300, where GTA2 answers, unless a test moved it.
    bool startListening() { return startListening(m_hostPort); }
    void setHostPort(quint16 port) { m_hostPort = port; }
    // The port answers come to; 0 while not listening.
    quint16 listeningPort() const { return m_listener.isListening() ? m_listener.serverPort() : 0; }
    // Where the request goes on 127.0.0.1.
    void setEnumerationPort(quint16 port) { m_enumerationPort = port; }

    // The probe timer: each tick sends one request.
    void setTimerEnabled(bool on);
    // Tests shorten the ticks to run many of them quickly.
    void setTickInterval(int ms) { m_probeTimer.setInterval(ms); }
    bool timerEnabled() const { return m_probeTimer.isActive(); }
    // Probes again as if the session had never answered: its next answer announces the game anew
    // (the lobby's own connection came back and the channel knows nothing of the game).
    void watchAgain();

    bool probeSeen() const { return m_probeSeen; }
    qint32 probeSilentTicks() const { return m_probeSilentTicks; }
    // Connections from GTA2 still open.
    qint16 probeConnections() const { return qint16(m_connections.size()); }

signals:
    // GTA2's session answered for the first time since the last withdrawal.
    void gameAnswered();
    // Sent together with gameAnswered: GTA2 has created its session, so nobody needs to press its
    // create button any more.
    void sessionCreated();
    // A session that had answered stayed silent for five ticks.
    void gameSilent();

private:
    void onProbeTick();
    void sendRequest();
    void connectionRequest();
    void dataArrival(QTcpSocket *socket);
    void connectionClosed(QTcpSocket *socket);

    ChatSink &m_chat;
    QTcpServer m_listener;
    QList<QTcpSocket *> m_connections;
    QTimer m_probeTimer;
    quint16 m_enumerationPort = kEnumerationPort;
    quint16 m_hostPort = kListenPort;
    bool m_probeSeen = false;
    qint32 m_probeSilentTicks = 0;
};
