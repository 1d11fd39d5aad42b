/*
 * Exchanges one short greeting over TCP between a hosting and a joining process. greetGuests()
 * opens the listening socket on the caller's thread and leaves accepting to serve() on a detached
 * thread; greetHost() checks the address and then retries helloOnce() on another. Neither makes
 * the caller wait for the other side, so results reach the outside through StandinRecord alone.
 * Messages are single lines ended by a line feed, which receiveLine() strips.
 */
#include "session_link.h"

#include "standin_record.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <iterator>
#include <thread>

namespace {

constexpr std::uint16_t kDefaultPort = 2350;
constexpr int kHelloAttempts = 30;      // every 500 ms: 15 s in all
constexpr DWORD kReplyTimeoutMs = 5000;

bool startWinsock()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

// Reads byte by byte and returns what has arrived when a line feed, 64 characters, a closed
// connection or the timeout ends it. The timeout applies to each recv, not to the line as a whole.
std::string receiveLine(SOCKET socket)
{
    const DWORD timeout = kReplyTimeoutMs;
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&timeout), sizeof timeout);
    std::string line;
    char c = 0;
    while (line.size() < 64 && recv(socket, &c, 1, 0) == 1 && c != '\n')
        line += c;
    return line;
}

void sendText(SOCKET socket, const char *text)
{
    send(socket, text, int(strlen(text)), 0);
}

void serve(SOCKET listener)
{
    // Guests are served one after another; the loop and its thread end when accept fails.
    for (;;) {
        sockaddr_in from{};
        int size = sizeof from;
        const SOCKET guest = accept(listener, reinterpret_cast<sockaddr *>(&from), &size);
        if (guest == INVALID_SOCKET)
            return;
        // Anything else gets no answer before the socket is closed, which the other side sees as
        // an empty reply.
        if (receiveLine(guest) == "HELLO") {
            sendText(guest, "WELCOME\n");
            char address[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &from.sin_addr, address, sizeof address);
            StandinRecord::write(std::string("session_guest"), std::string(address));
        }
        closesocket(guest);
    }
}

// An empty result stands for any failure, from no socket to no answer, and tells greetHost() to
// try again. Each attempt uses a new socket, as one whose connect failed should not be reused.
std::string helloOnce(const sockaddr_in &host)
{
    const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (socket == INVALID_SOCKET)
        return {};
    std::string reply;
    if (connect(socket, reinterpret_cast<const sockaddr *>(&host), sizeof host) == 0) {
        sendText(socket, "HELLO\n");
        reply = receiveLine(socket);
    }
    closesocket(socket);
    return reply;
}

} // namespace

std::uint16_t SessionLink::port()
{
    wchar_t buffer[16];
    const DWORD n = GetEnvironmentVariableW(L"GTA2_STANDIN_SESSION_PORT", buffer, DWORD(std::size(buffer)));
    const unsigned long port = n > 0 && n < std::size(buffer) ? wcstoul(buffer, nullptr, 10) : 0;
    // Unset, non-numeric and out-of-range settings end up at the default: "70000" gives 2350.
    return port > 0 && port < 65536 ? std::uint16_t(port) : kDefaultPort;
}

void SessionLink::greetGuests(std::uint16_t port)
{
    const SOCKET listener = startWinsock() ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(port);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // The order matters: each step needs the one before, and the first failure skips the rest.
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<const sockaddr *>(&any), sizeof any) != 0 || listen(listener, 4) != 0) {
        StandinRecord::write(std::string("session_listen_failed"), std::to_string(port));
        return;
    }
    StandinRecord::write(std::string("session_listening"), std::to_string(port));
    std::thread(serve, listener).detach();
}

void SessionLink::greetHost(const std::string &address, std::uint16_t port)
{
    sockaddr_in host{};
    host.sin_family = AF_INET;
    host.sin_port = htons(port);
    // inet_pton takes dotted IPv4 text and does no name lookup, so a host name is recorded as a
    // failure at once instead of being retried.
    if (!startWinsock() || inet_pton(AF_INET, address.c_str(), &host.sin_addr) != 1) {
        StandinRecord::write(std::string("session_hello_failed"), "not an IPv4 address: " + address);
        return;
    }
    // The address is captured by copy because greetHost() returns while the thread is still
    // trying.
    std::thread([host] {
        for (int attempt = 0; attempt < kHelloAttempts; ++attempt) {
            const std::string reply = helloOnce(host);
            if (!reply.empty()) {
                StandinRecord::write(std::string("session_hello"), reply);
                return;
            }
            Sleep(500);
        }
        StandinRecord::write(std::string("session_hello_failed"), std::string("no answer"));
    }).detach();
}
