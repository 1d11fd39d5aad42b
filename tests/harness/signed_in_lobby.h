#pragma once

#include "fake_process_check.h"
#include "line_server.h"
#include "lobby_harness.h"

#include <QStringList>
#include <functional>

class IrcSession;

// A lobby on a loopback line server, signed in as Tester by signIn(). Incoming lines take the real
// receive path; what the lobby sends is read back from the server.
class SignedInLobby {
public:
    // `prepare` sets the harness up before the lobby is made (e.g. its Hamachi client).
    explicit SignedInLobby(const std::function<void(LobbyHarness &)> &prepare = {});

    LobbyHarness harness;
    LineServer server;
    FakeProcessCheck *gta2 = nullptr;

    Lobby &lobby() { return harness.lobby(); }
    IrcSession &session();

    // Signs in with `channelNicks` in the channel's name list, then forgets the sign-in's lines and chat.
    bool signIn(const QStringList &channelNicks = {QStringLiteral("Tester")});

    // A line as the server delivers it, straight into the receive path.
    void receive(const QString &line);
    // A notice from `nick` (host 10.0.0.5) as the server delivers it.
    void notice(const QString &nick, const QString &target, const QString &text, bool colon = true);

    // The lines sent since the last call. A marker line closes the batch, so "nothing sent" needs no timing.
    QStringList takeSent();
    // "Colour|text" for each chat line shown since the last call.
    QStringList takeShown();

private:
    int m_markers = 0;
};
