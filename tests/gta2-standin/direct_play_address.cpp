/*
 * Lays out a host's address as one flat byte blob by appending GUIDs and little-endian numbers in
 * a fixed order, and checks a blob by building the expected one afresh and comparing the two, so a
 * difference in chunk order, size or text makes the check fail.
 */
#include "direct_play_address.h"

namespace {

// GUIDs in memory order (first three fields little-endian).
constexpr std::uint8_t kTotalSize[16] = {0x60, 0xF5, 0x18, 0x13, 0x2C, 0x91, 0xD0, 0x11,
                                         0x9D, 0xAA, 0x00, 0xA0, 0xC9, 0x0A, 0x43, 0xCB};
constexpr std::uint8_t kServiceProvider[16] = {0xC0, 0x16, 0xD9, 0x07, 0xAF, 0xE0, 0xCF, 0x11,
                                               0x9C, 0x4E, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E};
constexpr std::uint8_t kTcpIp[16] = {0xE0, 0x5E, 0xE9, 0x36, 0x77, 0x85, 0xCF, 0x11,
                                     0x96, 0x0C, 0x00, 0x80, 0xC7, 0x53, 0x4E, 0x82};
constexpr std::uint8_t kInetW[16] = {0xA0, 0x32, 0x32, 0xE6, 0xBF, 0x9D, 0xD0, 0x11,
                                     0x9C, 0xC1, 0x00, 0xA0, 0xC9, 0x05, 0x42, 0x5E};

void putGuid(std::vector<std::uint8_t> &out, const std::uint8_t (&guid)[16])
{
    for (const std::uint8_t b : guid)
        out.push_back(b);
}

void putLe32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> DirectPlayAddress::forHost(const std::u16string &address)
{
    const std::uint32_t textSize = std::uint32_t(2 * address.size() + 2);
    std::vector<std::uint8_t> blob;
    blob.reserve(80 + textSize);
    putGuid(blob, kTotalSize);
    putLe32(blob, 4);
    putLe32(blob, 80 + textSize);
    putGuid(blob, kServiceProvider);
    putLe32(blob, 16);
    putGuid(blob, kTcpIp);
    putGuid(blob, kInetW);
    putLe32(blob, textSize);
    for (const char16_t c : address) {
        blob.push_back(std::uint8_t(c));
        blob.push_back(std::uint8_t(c >> 8));
    }
    blob.push_back(0);
    blob.push_back(0);
    return blob;
}

bool DirectPlayAddress::matches(const std::vector<std::uint8_t> &blob, const std::u16string &address)
{
    return blob == forHost(address);
}
