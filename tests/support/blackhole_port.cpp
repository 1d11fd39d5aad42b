/*
 * Makes a loopback TCP port that listens while nothing accepts. The constructor opens the
 * listener, then fills its queue with a connection of its own, so that on Linux further attempts
 * get no answer. The port number is stored last, so a nonzero port means that every step worked; a
 * failure leaves it 0 and keeps the error text.
 */
#include "blackhole_port.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

QString systemError(const char *what)
{
    return QLatin1String(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

BlackholePort::BlackholePort()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) {
        m_error = systemError("socket");
        return;
    }
    // Port 0 lets the kernel choose a free one, which getsockname() then writes into address.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // Read before close(), which could change errno.
        m_error = systemError("listen");
        close();
        return;
    }
    const quint16 port = ntohs(address.sin_port);

    // With backlog 0 the accept queue holds exactly one connection: this one.
    m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(port);
    if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
        m_error = systemError("connect");
        close();
        return;
    }
    m_port = port;
}

BlackholePort::~BlackholePort()
{
    close();
}

void BlackholePort::close()
{
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_listener >= 0)
        ::close(m_listener);
    // Back to -1, so that a second call closes nothing.
    m_filler = m_listener = -1;
    m_port = 0;
}

bool BlackholePort::isValid() const { return m_port != 0; }
QString BlackholePort::errorString() const { return m_error; }
quint16 BlackholePort::port() const { return m_port; }
