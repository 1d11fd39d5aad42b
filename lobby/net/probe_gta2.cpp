#include "probe_gta2.h"

#include "common/chat_colour.h"
#include "common/chat_sink.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// DirectPlay 4 EnumSessions for GTA2's application GUID, return address port 2300 on 0.0.0.0
// (the service answers on the address the request came from), no password, flags 0x11.
constexpr char kEnumSessionsHex[] =
    "3400B0FA020008FC000000000000000000000000706C617902000E0020891E56705CD211AD0000A0C9B613980000000011000000";
// The return port, in network byte order, inside the return socket address.
constexpr int kReturnPortOffset = 6;

QByteArray enumSessionsRequest(quint16 returnPort)
{
    QByteArray request = QByteArray::fromHex(kEnumSessionsHex);
    request[kReturnPortOffset] = char(returnPort >> 8);
    request[kReturnPortOffset + 1] = char(returnPort & 0xFF);
    return request;
}

} // namespace

ProbeGta2::ProbeGta2(ChatSink &chat, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
{
    m_probeTimer.setInterval(kTickMs);
    connect(&m_probeTimer, &QTimer::timeout, this, &ProbeGta2::onProbeTick);
    connect(&m_listener, &QTcpServer::newConnection, this, &ProbeGta2::connectionRequest);
}

// The listener deletes the connections it made; they must not report their closing to us by then.
ProbeGta2::~ProbeGta2()
{
    for (QTcpSocket *socket : std::as_const(m_connections))
        socket->disconnect(this);
}

bool ProbeGta2::startListening(quint16 port)
{
    m_listener.close();
    // IPv4 only: the request's return address is an IPv4 socket address.
    if (m_listener.listen(QHostAddress::AnyIPv4, port))
        return true;
    m_chat.show(ChatColour::Red, QStringLiteral("error while trying to listen on port ") + QString::number(port) + QStringLiteral(": ")
                + m_listener.errorString());
    return false;
}

void ProbeGta2::setTimerEnabled(bool on)
{
    if (on)
        m_probeTimer.start();
    else
        m_probeTimer.stop();
}

void ProbeGta2::watchAgain()
{
    m_probeSeen = false;
    m_probeSilentTicks = 0;
    m_probeTimer.start();
}

void ProbeGta2::onProbeTick()
{
    sendRequest();
    if (++m_probeSilentTicks < kSilentTicksToWithdraw)
        return;
    m_probeSilentTicks = 0;
    if (m_probeSeen) {
        m_probeSeen = false;
        emit gameSilent();
    }
}

// A fresh socket per request, as the answer never comes back on it. A failed send is not an error:
// nobody hosts, or the next tick gets through.
void ProbeGta2::sendRequest()
{
    const quint16 returnPort = m_listener.isListening() ? m_listener.serverPort() : kListenPort;
    QUdpSocket sck47624;
    sck47624.writeDatagram(enumSessionsRequest(returnPort), QHostAddress(QHostAddress::LocalHost), m_enumerationPort);
    sck47624.close();
}

// The answer comes from this computer's DirectPlay service, to the 127.0.0.1 the request came from.
// Anyone else reaching port 2300 from outside could otherwise announce or hold up the user's game.
void ProbeGta2::connectionRequest()
{
    while (QTcpSocket *socket = m_listener.nextPendingConnection()) {
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.append(socket);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { dataArrival(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { connectionClosed(socket); });
        // A reset ends the connection without an orderly close.
        connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                connectionClosed(socket);
        });
    }
}

void ProbeGta2::dataArrival(QTcpSocket *socket)
{
    m_probeSilentTicks = 0;
    if (!m_probeSeen) {
        m_probeSeen = true;
        emit gameAnswered();
        emit sessionCreated();
    }
    // Only the arrival counts, not what GTA2 says.
    socket->readAll();
}

void ProbeGta2::connectionClosed(QTcpSocket *socket)
{
    if (!m_connections.removeOne(socket))
        return;
    // Bytes that came with the close are an answer too.
    if (socket->bytesAvailable() > 0)
        dataArrival(socket);
    socket->disconnect(this);
    socket->deleteLater();
}
