#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// One ICMP echo to a host, answered later: the lobby's thread never waits for the network. The answer
// is the ping text, "-" (no echo sent, or no reply within a second) or the round trip in milliseconds,
// at least "1".
class HostPinger {
public:
    using Answer = std::function<void(const QString &ping)>;

    static constexpr int kTimeoutMs = 1000;

    virtual ~HostPinger() = default;

    // `address` is a dotted IPv4 address. `answer` runs once, on the thread that called ping(), after
    // ping() has returned; several pings may be in flight and each gets its own answer. Destroying
    // the pinger drops the answers still outstanding.
    virtual void ping(const QString &address, Answer answer) = 0;

    // The address an echo may go to, in host byte order; 0 when there is none (not an IPv4 address,
    // 0.0.0.0, or the all-ones address, which the system's address parser treats as invalid).
    static quint32 echoTarget(const QString &address);
    // The ping text of a measured round trip: a reply within the same millisecond still reads "1".
    static QString roundTripText(qint64 milliseconds);

    static std::unique_ptr<HostPinger> createDefault();
};
