#include "icmp_echo_win32.h"

// winsock2.h must come before windows.h; the ICMP helper's types need both.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

namespace {

constexpr char kPayload[] = "hello";
constexpr DWORD kPayloadSize = sizeof(kPayload) - 1;
// A reply record, our data echoed and room for an ICMP error's header, with the margin the lobby
// has always given it.
constexpr DWORD kReplyBuffer = 280;
static_assert(kReplyBuffer >= sizeof(ICMP_ECHO_REPLY) + kPayloadSize + 8, "reply buffer too small");

} // namespace

long sendIcmpEcho(std::uint32_t address, unsigned long timeoutMs)
{
    const HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE)
        return -1;
    alignas(ICMP_ECHO_REPLY) unsigned char reply[kReplyBuffer] = {};
    char payload[kPayloadSize];
    CopyMemory(payload, kPayload, kPayloadSize);
    const DWORD replies = IcmpSendEcho(icmp, IPAddr(address), payload, WORD(kPayloadSize), nullptr, reply, kReplyBuffer, DWORD(timeoutMs));
    IcmpCloseHandle(icmp);
    if (replies == 0)
        return -1;
    const auto *echo = reinterpret_cast<const ICMP_ECHO_REPLY *>(reply);
    // An unreachable or expired report also counts as a reply here; only a real echo answers.
    if (echo->Status != IP_SUCCESS)
        return -1;
    return long(echo->RoundTripTime);
}
