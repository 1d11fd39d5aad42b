#pragma once

#include <cstdint>

// One ICMP echo with the five bytes "hello", through the system's ICMP helper. Blocks the calling
// thread until the reply or the time-out. `address` is IPv4 in network byte order. Returns the
// round trip in milliseconds, or -1 when no echo went out or no reply came.
long sendIcmpEcho(std::uint32_t address, unsigned long timeoutMs);
