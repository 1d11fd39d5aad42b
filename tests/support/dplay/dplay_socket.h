#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The few socket calls the enumeration responder needs, over Winsock or BSD sockets (one source file
// per platform). Every wait is bounded by the caller's time-out.
class DplaySocket {
public:
    DplaySocket() = default;
    DplaySocket(DplaySocket &&other) noexcept;
    DplaySocket &operator=(DplaySocket &&other) noexcept;
    DplaySocket(const DplaySocket &) = delete;
    DplaySocket &operator=(const DplaySocket &) = delete;
    ~DplaySocket();

    // Starts the platform's socket library once per process.
    static bool startup();
    // Bound on all local addresses.
    static DplaySocket udp(std::uint16_t port);
    static DplaySocket tcpListener(std::uint16_t port);
    // Connects to 127.0.0.1:port and sends the bytes; false on any failure.
    static bool sendToLoopback(std::uint16_t port, const std::vector<std::uint8_t> &bytes);

    bool valid() const { return m_handle != kInvalid; }
    bool waitReadable(int timeoutMs) const;
    // One datagram or the bytes available on a stream; -1 on failure, 0 when a stream has closed.
    long receive(std::uint8_t *buffer, std::size_t size);
    DplaySocket accept();

private:
    static constexpr std::intptr_t kInvalid = -1;
    explicit DplaySocket(std::intptr_t handle) : m_handle(handle) {}
    void close();

    std::intptr_t m_handle = kInvalid;
};
