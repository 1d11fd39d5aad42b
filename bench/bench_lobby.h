#pragma once

#include "common/declining_prompter.h"
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "platform/process_check.h"
#include "protocol/lobby_protocol.h"
#include "settings/memory_registry.h"

#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>

// A lobby in a temporary folder for the benchmarks, signed in as far as the dispatcher cares.
class BenchLobby {
public:
    BenchLobby()
    {
        LobbyEnvironment environment;
        environment.homeFolder = m_dir.path() + QStringLiteral("/");
        environment.settingsFolder = m_dir.path() + QStringLiteral("/");
        environment.prompter = &m_prompter;
        environment.gta2Registry = std::make_unique<MemoryRegistry>();
        m_lobby = std::make_unique<Lobby>(std::move(environment));
        m_lobby->chat().setTimestamps(false);
        m_lobby->session().setServer(0, QStringLiteral("127.0.0.1 (bench)"));
        reset();
    }

    Lobby &lobby() { return *m_lobby; }

    // Back to a user called Tester who has just registered.
    void reset()
    {
        IrcSession &session = m_lobby->session();
        session.enterSignedOutState();
        const QString password = session.password();
        const QString status = session.userStatus();
        session.resetRegistrationForTest(QStringLiteral("Tester"), QStringLiteral("client.example"));
        session.setPassword(password);
        session.setUserStatus(status);
        m_lobby->protocol().cancelJoinLookup();
        m_lobby->chat().clear();
    }

private:
    QTemporaryDir m_dir;
    DecliningPrompter m_prompter;
    std::unique_ptr<Lobby> m_lobby;
};

// Processor time used so far, in nanoseconds: on a machine shared with builds, wall time mostly
// measures the neighbours.
inline qint64 cpuNanoseconds()
{
    return qint64(double(std::clock()) * (1e9 / CLOCKS_PER_SEC));
}

// Best of `runs` timings of `work` in nanoseconds of processor time; `prepare` runs untimed before each.
inline qint64 bestOf(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < runs; ++i) {
        prepare();
        const qint64 start = cpuNanoseconds();
        work();
        best = std::min(best, cpuNanoseconds() - start);
    }
    return best;
}
