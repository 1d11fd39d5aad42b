/*
 * Builds and checks the enumeration messages byte by byte, so neither the host's byte order nor
 * alignment matters. build() and answer() share putHeader() for the first 28 bytes, and parse()
 * compares the same offsets with the same constants, so what build() makes for a non-zero port
 * parses as Ok. A change to the layout therefore has to be made on both sides.
 */
#include "dplay_enum_request.h"

#include <cstring>

namespace {

// GTA2's sessions: {561E8920-5C70-11D2-AD00-00A0C9B61398} in memory order.
constexpr std::uint8_t kGta2Application[16] = {0x20, 0x89, 0x1E, 0x56, 0x70, 0x5C, 0xD2, 0x11,
                                               0xAD, 0x00, 0x00, 0xA0, 0xC9, 0xB6, 0x13, 0x98};
constexpr std::uint16_t kToken = 0xFAB;
constexpr std::uint16_t kEnumSessions = 2;
constexpr std::uint16_t kEnumSessionsReply = 1;
constexpr std::uint16_t kProtocolVersion = 14;
constexpr std::uint32_t kEnumFlags = 0x11;

std::uint16_t le16(const std::uint8_t *p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t le32(const std::uint8_t *p)
{
    return std::uint32_t(le16(p)) | std::uint32_t(le16(p + 2)) << 16;
}

void putLe16(std::uint8_t *p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

void putLe32(std::uint8_t *p, std::uint32_t v)
{
    putLe16(p, std::uint16_t(v));
    putLe16(p + 2, std::uint16_t(v >> 16));
}

// Header word, return address, "play", command and version: the 28 bytes every DirectPlay message starts with.
void putHeader(std::uint8_t *p, std::size_t size, std::uint16_t command, std::uint16_t returnPort)
{
    // The low 20 bits carry the size and the high 12 the token: 0xFAB with size 52 gives
    // 0xFAB00034, stored as 34 00 B0 FA.
    putLe32(p, std::uint32_t(kToken) << 20 | std::uint32_t(size));
    putLe16(p + 4, 2);
    p[6] = std::uint8_t(returnPort >> 8); // network byte order
    p[7] = std::uint8_t(returnPort);
    // Bytes 8 to 19, the rest of the socket address, are not written here, so callers pass a
    // zeroed buffer.
    std::memcpy(p + 20, "play", 4);
    putLe16(p + 24, command);
    putLe16(p + 26, kProtocolVersion);
}

} // namespace

DplayEnumRequest::Check DplayEnumRequest::parse(const std::uint8_t *data, std::size_t size)
{
    // Cleared first, so that a rejected request does not leave the port of an earlier one behind.
    m_returnPort = 0;
    // Has to come first: the reads below go up to byte 51 without further bounds checks.
    if (size != kSize)
        return Check::WrongSize;
    const std::uint32_t header = le32(data);
    if (header >> 20 != kToken || (header & 0xFFFFF) != kSize)
        return Check::WrongHeader;
    if (le16(data + 4) != 2)
        return Check::WrongAddressFamily;
    // High byte first, unlike the other fields: B9 F0 is port 47600.
    const std::uint16_t port = std::uint16_t(data[6] << 8 | data[7]);
    if (port == 0)
        return Check::NoReturnPort;
    if (std::memcmp(data + 20, "play", 4) != 0)
        return Check::WrongSignature;
    if (le16(data + 24) != kEnumSessions)
        return Check::WrongCommand;
    if (le16(data + 26) != kProtocolVersion)
        return Check::WrongVersion;
    if (std::memcmp(data + 28, kGta2Application, sizeof kGta2Application) != 0)
        return Check::WrongApplication;
    if (le32(data + 48) != kEnumFlags)
        return Check::WrongFlags;
    m_returnPort = port;
    return Check::Ok;
}

std::vector<std::uint8_t> DplayEnumRequest::build(std::uint16_t returnPort)
{
    std::vector<std::uint8_t> bytes(kSize, 0);
    putHeader(bytes.data(), kSize, kEnumSessions, returnPort);
    std::memcpy(bytes.data() + 28, kGta2Application, sizeof kGta2Application);
    // Bytes 44 to 47, between the GUID and the flags, stay zero from the vector.
    putLe32(bytes.data() + 48, kEnumFlags);
    return bytes;
}

std::vector<std::uint8_t> DplayEnumRequest::answer()
{
    std::vector<std::uint8_t> bytes(28, 0);
    putHeader(bytes.data(), bytes.size(), kEnumSessionsReply, 0);
    // putHeader() wrote family 2 as 02 00, so clearing the low byte makes the whole field 0.
    bytes[4] = 0; // no return address in the answer
    return bytes;
}

const char *DplayEnumRequest::name(Check check)
{
    switch (check) {
    case Check::Ok: return "ok";
    case Check::WrongSize: return "size";
    case Check::WrongHeader: return "header";
    case Check::WrongAddressFamily: return "family";
    case Check::NoReturnPort: return "port";
    case Check::WrongSignature: return "signature";
    case Check::WrongCommand: return "command";
    case Check::WrongVersion: return "version";
    case Check::WrongApplication: return "application";
    case Check::WrongFlags: return "flags";
    }
    return "?";
}
