#pragma once

#include <QString>
#include <functional>
#include <memory>

class QHostInfo;

// Host-name look-ups answered later: the lobby's thread never waits for a DNS server that does not
// answer. The answer is the dotted IPv4 form of the name's first IPv4 address, or empty when the
// look-up fails.
class HostNameResolver {
public:
    using Answer = std::function<void(const QString &address)>;

    virtual ~HostNameResolver() = default;

    // `answer` runs once, on the thread that called resolve(), after resolve() has returned; several
    // look-ups may be out and each gets its own answer. Destroying the resolver drops the answers
    // still outstanding.
    virtual void resolve(const QString &hostName, Answer answer) = 0;

    // True when `hostName` needs no look-up, with its answer in `address`: a blank name answers empty,
    // an IPv4 address answers itself in dotted form, any other address (IPv6) answers empty.
    static bool answerWithoutLookup(const QString &hostName, QString *address);
    // The dotted form of a look-up's first IPv4 address; empty when it failed or found none.
    static QString firstIPv4Address(const QHostInfo &info);

    static std::unique_ptr<HostNameResolver> createDefault();
};
