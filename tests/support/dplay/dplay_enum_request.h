#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The DirectPlay 4 EnumSessions request as a hosting GTA2 accepts it on the enumeration port: exactly
// 52 bytes, header token 0xFAB with size 52, a return address (IPv4 socket address), "play", command
// 2, protocol version 14, GTA2's application GUID, no password, flags 0x11. Plain C++ so that the
// Win32 stand-in and Linux-side test responders check requests the same way.
class DplayEnumRequest {
public:
    static constexpr std::size_t kSize = 52;

    enum class Check {
        Ok,
        WrongSize,
        WrongHeader,
        WrongAddressFamily,
        NoReturnPort,
        WrongSignature,
        WrongCommand,
        WrongVersion,
        WrongApplication,
        WrongFlags,
    };

    // Checks a received request; on Ok, returnPort() is the TCP port the answer goes to.
    Check parse(const std::uint8_t *data, std::size_t size);
    std::uint16_t returnPort() const { return m_returnPort; }

    // The request a lobby sends, naming returnPort on the sender.
    static std::vector<std::uint8_t> build(std::uint16_t returnPort);
    // The few bytes a host sends back to the return address.
    static std::vector<std::uint8_t> answer();
    // A short word for records and logs ("ok", "size", "flags", ...).
    static const char *name(Check check);

private:
    std::uint16_t m_returnPort = 0;
};
