#pragma once

#include "dplay_socket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// Answers DirectPlay EnumSessions requests like a hosting GTA2: listens on the enumeration port (UDP
// and TCP), checks each request with DplayEnumRequest and answers a valid one by connecting to its
// return port on 127.0.0.1 and sending a few bytes. Runs on its own thread until stop().
class DplayEnumResponder {
public:
    // Reports what happened: ("enum_answered", port), ("enum_rejected", reason),
    // ("enum_answer_failed", port), ("enum_ignored", port). Called on the responder's thread.
    using Report = std::function<void(const std::string &key, const std::string &value)>;

    static constexpr std::uint16_t kDefaultPort = 47624;

    explicit DplayEnumResponder(Report report) : m_report(std::move(report)) {}
    ~DplayEnumResponder() { stop(); }
    DplayEnumResponder(const DplayEnumResponder &) = delete;
    DplayEnumResponder &operator=(const DplayEnumResponder &) = delete;

    // Binds both sockets and starts answering; false (and nothing running) when a port is taken.
    bool start(std::uint16_t port);
    void stop();
    bool running() const { return m_thread.joinable(); }
    // Off: valid requests are reported as ignored and get no answer, like a GTA2 that stopped hosting.
    // Takes effect from the next request; callable from any thread.
    void setAnswering(bool on) { m_answering = on; }

private:
    void run();
    void handle(const std::uint8_t *data, std::size_t size);
    void readStream(DplaySocket connection);

    Report m_report;
    DplaySocket m_udp;
    DplaySocket m_tcp;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answering{true};
    std::thread m_thread;
};
