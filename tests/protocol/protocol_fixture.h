#pragma once

#include "signed_in_lobby.h"

// A lobby signed in as Tester on a line server, with Sam, Host and Guest in the channel.
struct ProtocolFixture : SignedInLobby {
    using SignedInLobby::SignedInLobby;
    bool signIn() { return SignedInLobby::signIn({QStringLiteral("Tester"), QStringLiteral("Sam"), QStringLiteral("Host"), QStringLiteral("Guest")}); }
};
