/*
 * Implements DplaySocket with Winsock, with the same ownership by move and destructor as any other
 * holder of a single handle. startup() has to succeed before the other calls, since Winsock
 * refuses them until then. The SOCKET is kept as a signed integer, and setup failures come back as
 * an empty object.
 */
#include "dplay_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>
#include <utility>

namespace {

SOCKET raw(std::intptr_t handle)
{
    return SOCKET(handle);
}

sockaddr_in anyAddress(std::uint16_t port, bool loopback)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(loopback ? INADDR_LOOPBACK : INADDR_ANY);
    return address;
}

} // namespace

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
        closesocket(raw(m_handle));
    m_handle = kInvalid;
}

bool DplaySocket::startup()
{
    static std::once_flag once;
    static bool started = false;
    // Concurrent first callers wait here for the one WSAStartup() call. Its result is kept, so a
    // failure is not retried.
    std::call_once(once, [] {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

DplaySocket DplaySocket::udp(std::uint16_t port)
{
    // INVALID_SOCKET has all bits set and converts to -1, which is kInvalid.
    DplaySocket s(std::intptr_t(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)));
    const sockaddr_in address = anyAddress(port, false);
    if (s.valid() && bind(raw(s.m_handle), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        s.close();
    return s;
}

DplaySocket DplaySocket::tcpListener(std::uint16_t port)
{
    DplaySocket s(std::intptr_t(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    const sockaddr_in address = anyAddress(port, false);
    // SO_REUSEADDR does not belong here: on Windows it lets a second socket bind a port in use,
    // and start() in the responder relies on bind() failing then.
    if (s.valid()
        && (bind(raw(s.m_handle), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || listen(raw(s.m_handle), 4) != 0))
        s.close();
    return s;
}

bool DplaySocket::sendToLoopback(std::uint16_t port, const std::vector<std::uint8_t> &bytes)
{
    DplaySocket s(std::intptr_t(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
    if (!s.valid())
        return false;
    const sockaddr_in address = anyAddress(port, true);
    if (connect(raw(s.m_handle), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    return send(raw(s.m_handle), reinterpret_cast<const char *>(bytes.data()), int(bytes.size()), 0)
        == int(bytes.size());
}

bool DplaySocket::waitReadable(int timeoutMs) const
{
    if (!valid())
        return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(raw(m_handle), &set);
    // Split into seconds and microseconds: 100 ms becomes 0 and 100000, 2300 ms becomes 2 and
    // 300000.
    timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Winsock ignores the first argument. A time-out gives 0 and an error -1, and both count as
    // not readable.
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

long DplaySocket::receive(std::uint8_t *buffer, std::size_t size)
{
    return recv(raw(m_handle), reinterpret_cast<char *>(buffer), int(size), 0);
}

DplaySocket DplaySocket::accept()
{
    // The leading :: is needed, as plain accept would find this member function.
    return DplaySocket(std::intptr_t(::accept(raw(m_handle), nullptr, nullptr)));
}
