#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The DirectPlay address GTA2 connects with ("UseConnectiond"): chunks of a data-type GUID, a 32-bit
// size and the data: total size, service provider = TCP/IP, and the host address as UTF-16 text.
class DirectPlayAddress {
public:
    static std::vector<std::uint8_t> forHost(const std::u16string &address);
    // True when blob is exactly the address GTA2 would build for this host.
    static bool matches(const std::vector<std::uint8_t> &blob, const std::u16string &address);
};
