#pragma once

#include <cstdint>
#include <string>

// A stand-in for GTA2's game session between two computers, so that a test can tell that the address
// a guest was given really reaches the host: once its create button is pressed, a hosting stand-in
// answers "HELLO" with "WELCOME" on the session port (all local addresses); a joining stand-in with
// an address connects there and says "HELLO". Both run on threads of their own and record what
// happened (session_listening / session_listen_failed, session_guest, session_hello /
// session_hello_failed). The port is $GTA2_STANDIN_SESSION_PORT, or 2350.
class SessionLink {
public:
    static std::uint16_t port();
    static void greetGuests(std::uint16_t port);
    // Tries for a while: the host may still be starting.
    static void greetHost(const std::string &address, std::uint16_t port);
};
