#pragma once

#include "platform/host_pinger.h"

#include <QElapsedTimer>
#include <QObject>
#include <map>

class QSocketNotifier;

// Pings over one ICMP socket shared by the echoes in flight, driven by the event loop: a socket
// notifier for replies and a one-second single-shot timer per echo. The socket is open only while
// echoes are out.
//
// The datagram ("ping") socket needs no privilege when the group is in net.ipv4.ping_group_range;
// the kernel then hands it only the replies to its own echoes. A raw socket sees every ICMP packet of
// the machine, so a reply counts only with our identifier, the echo's sequence and the pinged source.
class IcmpHostPinger : public QObject, public HostPinger {
    Q_OBJECT

public:
    enum class SocketKind { Automatic, Datagram, Raw };

    // Automatic tries the datagram socket first and falls back to a raw one when it is refused.
    explicit IcmpHostPinger(SocketKind kind = SocketKind::Automatic, QObject *parent = nullptr);
    ~IcmpHostPinger() override;

    void ping(const QString &address, Answer answer) override;

    // The kind of the socket the last echo went out on; Automatic before any echo went out.
    SocketKind socketKind() const { return m_openedKind; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Echo {
        quint32 target = 0;
        QElapsedTimer sent;
        int timer = 0;
        Answer answer;
    };

    bool openSocket();
    void closeSocket();
    void readReplies();
    // Takes the echo out of the table; its answer is left for the caller to run.
    Answer finish(quint16 sequence);
    void answerLater(Answer answer, const QString &ping);
    quint16 freeSequence();

    const SocketKind m_kind;
    SocketKind m_openedKind = SocketKind::Automatic;
    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
    quint16 m_identifier;
    quint16 m_nextSequence = 1;
    std::map<quint16, Echo> m_echoes; // by sequence
};
