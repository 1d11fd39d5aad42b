/*
 * Implements DplaySocket with BSD socket calls. m_handle holds the file descriptor, and the -1
 * that a failing socket() or accept4() returns is also the mark of an empty object. Each object
 * owns its descriptor: a move hands it over and the destructor closes it. When a setup step fails,
 * the factories return an empty object, so callers test valid().
 */
#include "dplay_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace {

sockaddr_in anyAddress(std::uint16_t port, bool loopback)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(loopback ? INADDR_LOOPBACK : INADDR_ANY);
    return address;
}

} // namespace

// Emptying the source keeps its destructor from closing the descriptor that now belongs here.
DplaySocket::DplaySocket(DplaySocket &&other) noexcept : m_handle(std::exchange(other.m_handle, kInvalid)) {}

DplaySocket &DplaySocket::operator=(DplaySocket &&other) noexcept
{
    if (this != &other) {
        close();
        m_handle = std::exchange(other.m_handle, kInvalid);
    }
    return *this;
}

DplaySocket::~DplaySocket()
{
    close();
}

void DplaySocket::close()
{
    if (valid())
        ::close(int(m_handle));
    m_handle = kInvalid;
}

bool DplaySocket::startup()
{
    return true;
}

DplaySocket DplaySocket::udp(std::uint16_t port)
{
    DplaySocket s(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const sockaddr_in address = anyAddress(port, false);
    if (s.valid() && ::bind(int(s.m_handle), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        s.close();
    return s;
}

DplaySocket DplaySocket::tcpListener(std::uint16_t port)
{
    DplaySocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int on = 1;
    const sockaddr_in address = anyAddress(port, false);
    // SO_REUSEADDR has to be set before bind(); it lets the port be bound again while old
    // connections are still in TIME_WAIT.
    if (s.valid()
        && (::setsockopt(int(s.m_handle), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
            || ::bind(int(s.m_handle), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(int(s.m_handle), 4) != 0))
        s.close();
    return s;
}

bool DplaySocket::sendToLoopback(std::uint16_t port, const std::vector<std::uint8_t> &bytes)
{
    DplaySocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.valid())
        return false;
    const sockaddr_in address = anyAddress(port, true);
    if (::connect(int(s.m_handle), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    // Without MSG_NOSIGNAL, a peer that has already closed would raise SIGPIPE, which by default
    // ends the process. A partial send counts as failure.
    return ::send(int(s.m_handle), bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

bool DplaySocket::waitReadable(int timeoutMs) const
{
    if (!valid())
        return false;
    pollfd fd{int(m_handle), POLLIN, 0};
    // poll() also wakes for a hang-up or an error, so true does not promise data.
    return ::poll(&fd, 1, timeoutMs) > 0;
}

long DplaySocket::receive(std::uint8_t *buffer, std::size_t size)
{
    return long(::recv(int(m_handle), buffer, size, 0));
}

DplaySocket DplaySocket::accept()
{
    // The new descriptor does not inherit close-on-exec from the listener.
    return DplaySocket(::accept4(int(m_handle), nullptr, nullptr, SOCK_CLOEXEC));
}
