// Arbitrary bytes from the "server" through the receive path and the dispatcher, capability and SASL
// replies included. The first byte picks
// how the rest is cut into data events, so lines split across events are covered too.
#include "common/declining_prompter.h"
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "platform/process_check.h"
#include "protocol/lobby_protocol.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct World {
    QTemporaryDir dir;
    DecliningPrompter prompter;
    std::unique_ptr<Lobby> lobby;

    World()
    {
        LobbyEnvironment environment;
        environment.homeFolder = dir.path() + QStringLiteral("/");
        environment.settingsFolder = dir.path() + QStringLiteral("/");
        environment.prompter = &prompter;
        lobby = std::make_unique<Lobby>(std::move(environment));
        lobby->session().setServer(0, QStringLiteral("127.0.0.1 (fuzz)"));
    }

    // Each input starts from a signed-in user called Tester who has not yet seen the name list, in the
    // middle of the capability talk that may carry a SASL sign-in.
    void reset()
    {
        IrcSession &session = lobby->session();
        session.enterSignedOutState();
        session.resetRegistrationForTest(QStringLiteral("Tester"), QStringLiteral("client.example"));
        session.capNegotiation().begin(QStringLiteral("Tester"), QStringLiteral("secret"), true);
        lobby->protocol().cancelJoinLookup();
        lobby->chat().clear();
    }
};

World *world = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    world = new World; // lives for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    world->reset();
    IrcSession &session = world->lobby->session();
    const size_t chunk = data[0] == 0 ? size : size_t(data[0]);
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    for (size_t at = 0; at < length; at += chunk)
        session.receiveBytesForTest(QByteArray(bytes + at, qsizetype(std::min(chunk, length - at))));
    // A line left open would leak into the next input.
    session.receiveBytesForTest(QByteArrayLiteral("\n"));
    return 0;
}
