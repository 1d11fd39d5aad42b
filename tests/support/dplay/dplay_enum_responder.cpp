/*
 * Runs one thread that polls a UDP and a TCP socket in turn and reports the outcome of each
 * request through the callback. Datagrams go straight to handle(), streams are first collected by
 * readStream(). start() opens the sockets before the thread exists and stop() joins it before
 * replacing them, so they need no lock; m_stop and m_answering are atomic because other threads
 * set them meanwhile.
 */
#include "dplay_enum_responder.h"

#include "dplay_enum_request.h"

#include <chrono>

namespace {

constexpr int kPollMs = 100;
// A request on a stream must arrive whole within this time.
constexpr auto kStreamTimeout = std::chrono::milliseconds(1000);

} // namespace

bool DplayEnumResponder::start(std::uint16_t port)
{
    if (running() || !DplaySocket::startup())
        return false;
    m_udp = DplaySocket::udp(port);
    m_tcp = DplaySocket::tcpListener(port);
    if (!m_udp.valid() || !m_tcp.valid()) {
        // One of the two may have been bound; assigning empty sockets releases its port.
        m_udp = DplaySocket();
        m_tcp = DplaySocket();
        return false;
    }
    // An earlier stop() left this true, and run() would return at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void DplayEnumResponder::stop()
{
    m_stop = true;
    // Not to be reached from the report callback, which runs on the very thread being joined.
    if (m_thread.joinable())
        m_thread.join();
    m_udp = DplaySocket();
    m_tcp = DplaySocket();
}

void DplayEnumResponder::run()
{
    std::uint8_t buffer[2048];
    while (!m_stop) {
        if (m_udp.waitReadable(kPollMs)) {
            // Winsock fails on a datagram larger than the buffer, while BSD sockets cut it to 2048
            // bytes; both end up reported as a wrong size.
            const long n = m_udp.receive(buffer, sizeof buffer);
            if (n >= 0)
                handle(buffer, std::size_t(n));
            else
                m_report("enum_rejected", DplayEnumRequest::name(DplayEnumRequest::Check::WrongSize));
        }
        if (!m_stop && m_tcp.waitReadable(kPollMs))
            readStream(m_tcp.accept());
    }
}

// Collects one request from a connection: up to one byte more than a request, so an oversized one is
// seen as such, or what arrived before the peer closed or the time-out.
void DplayEnumResponder::readStream(DplaySocket connection)
{
    if (!connection.valid())
        return;
    std::uint8_t buffer[DplayEnumRequest::kSize + 1];
    std::size_t size = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStreamTimeout;
    while (size < sizeof buffer && !m_stop && std::chrono::steady_clock::now() < deadline) {
        if (!connection.waitReadable(kPollMs))
            continue;
        const long n = connection.receive(buffer + size, sizeof buffer - size);
        if (n <= 0)
            break;
        size += std::size_t(n);
        // The peer may keep the connection open, so 20 ms of silence after 52 bytes ends the
        // request. A 53rd byte within that time makes parse() reject it.
        if (size == DplayEnumRequest::kSize && !connection.waitReadable(20))
            break;
    }
    handle(buffer, size);
}

void DplayEnumResponder::handle(const std::uint8_t *data, std::size_t size)
{
    DplayEnumRequest request;
    const auto check = request.parse(data, size);
    if (check != DplayEnumRequest::Check::Ok) {
        m_report("enum_rejected", DplayEnumRequest::name(check));
        return;
    }
    const std::string port = std::to_string(request.returnPort());
    if (!m_answering)
        m_report("enum_ignored", port);
    else if (DplaySocket::sendToLoopback(request.returnPort(), DplayEnumRequest::answer()))
        m_report("enum_answered", port);
    else
        m_report("enum_answer_failed", port);
}
