#include "icmp_host_pinger.h"

#include "icmp_echo_packet.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimerEvent>
#include <QVector>

#include <arpa/inet.h>
#include <cerrno>
#include <linux/icmp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kNone = QStringLiteral("-");
// The echo's data, as the lobby has always sent it.
constexpr char kPayload[] = "hello";
// Echoes in flight at once: enough for a channel announcing together, a bound for a peer that floods.
constexpr std::size_t kMaxEchoes = 256;
// Room for an IP header with options, the ICMP header and a payload larger than ours.
constexpr qsizetype kReceiveBuffer = 2048;

int openIcmpSocket(int type)
{
    return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
}

// A raw socket wakes us for every ICMP packet of the machine; only echo replies are worth reading.
void keepOnlyEchoReplies(int socket)
{
    icmp_filter filter{};
    filter.data = ~(1u << ICMP_ECHOREPLY);
    // Without the filter the socket still works, it only reads more.
    (void)::setsockopt(socket, SOL_RAW, ICMP_FILTER, &filter, sizeof(filter));
}

} // namespace

IcmpHostPinger::IcmpHostPinger(SocketKind kind, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_identifier(quint16(QRandomGenerator::global()->bounded(1, 0x10000)))
{
}

IcmpHostPinger::~IcmpHostPinger()
{
    closeSocket();
}

void IcmpHostPinger::ping(const QString &address, Answer answer)
{
    const quint32 target = echoTarget(address);
    if (target == 0 || m_echoes.size() >= kMaxEchoes || !openSocket()) {
        answerLater(std::move(answer), kNone);
        return;
    }
    const quint16 sequence = freeSequence();
    const QByteArray packet = IcmpEchoPacket::request(m_identifier, sequence, QByteArrayView(kPayload, sizeof(kPayload) - 1));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(target);

    Echo &echo = m_echoes[sequence];
    echo.target = target;
    echo.answer = std::move(answer);
    echo.sent.start();
    if (::sendto(m_socket, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to), sizeof(to)) < 0) {
        // No route, a broadcast address, a full buffer: no echo left the machine.
        answerLater(finish(sequence), kNone);
        return;
    }
    echo.timer = startTimer(kTimeoutMs, Qt::PreciseTimer);
}

void IcmpHostPinger::timerEvent(QTimerEvent *event)
{
    for (const auto &[sequence, echo] : m_echoes) {
        if (echo.timer == event->timerId()) {
            if (Answer answer = finish(sequence))
                answer(kNone);
            return;
        }
    }
    QObject::timerEvent(event);
}

bool IcmpHostPinger::openSocket()
{
    if (m_socket >= 0)
        return true;
    if (m_kind != SocketKind::Raw) {
        m_socket = openIcmpSocket(SOCK_DGRAM);
        if (m_socket >= 0)
            m_openedKind = SocketKind::Datagram;
    }
    if (m_socket < 0 && m_kind != SocketKind::Datagram) {
        m_socket = openIcmpSocket(SOCK_RAW);
        if (m_socket < 0)
            return false;
        m_openedKind = SocketKind::Raw;
        keepOnlyEchoReplies(m_socket);
    }
    if (m_socket < 0)
        return false;
    m_notifier = new QSocketNotifier(qintptr(m_socket), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &IcmpHostPinger::readReplies);
    return true;
}

void IcmpHostPinger::closeSocket()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void IcmpHostPinger::readReplies()
{
    const bool raw = m_openedKind == SocketKind::Raw;
    QVector<std::pair<Answer, QString>> answers;
    char buffer[kReceiveBuffer];
    while (m_socket >= 0) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t length = ::recvfrom(m_socket, buffer, sizeof(buffer), MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            break; // drained, or an error the next echo will meet again
        }
        const std::optional<IcmpEchoPacket> reply = IcmpEchoPacket::read(QByteArrayView(buffer, length), raw);
        if (!reply || reply->type != IcmpEchoPacket::kEchoReply)
            continue;
        const auto found = m_echoes.find(reply->sequence);
        if (found == m_echoes.end())
            continue;
        const Echo &echo = found->second;
        // The datagram socket's identifier is the kernel's choice, and the kernel already matched it.
        const quint32 source = raw ? reply->source : ntohl(from.sin_addr.s_addr);
        if (source != echo.target || (raw && reply->identifier != m_identifier))
            continue;
        const QString ping = roundTripText(echo.sent.elapsed());
        answers.append({finish(reply->sequence), ping});
    }
    // An answer may end this pinger's life (its owner goes away); the rest are then dropped with it.
    const QPointer<IcmpHostPinger> alive(this);
    for (const auto &[answer, ping] : std::as_const(answers)) {
        if (!alive)
            return;
        answer(ping);
    }
}

HostPinger::Answer IcmpHostPinger::finish(quint16 sequence)
{
    const auto found = m_echoes.find(sequence);
    if (found == m_echoes.end())
        return {};
    Answer answer = std::move(found->second.answer);
    if (found->second.timer)
        killTimer(found->second.timer);
    m_echoes.erase(found);
    if (m_echoes.empty())
        closeSocket();
    return answer;
}

void IcmpHostPinger::answerLater(Answer answer, const QString &ping)
{
    if (!answer)
        return;
    QMetaObject::invokeMethod(this, [answer = std::move(answer), ping] { answer(ping); }, Qt::QueuedConnection);
}

quint16 IcmpHostPinger::freeSequence()
{
    // At most kMaxEchoes are taken, so a free number is always near.
    while (m_nextSequence == 0 || m_echoes.count(m_nextSequence))
        ++m_nextSequence;
    return m_nextSequence++;
}
