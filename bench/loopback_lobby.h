#pragma once

#include "loopback_line_server.h"
#include "sorted_map_lister.h"
#include "wait_until.h"

#include "common/declining_prompter.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "platform/process_check.h"
#include "settings/lobby_settings_store.h"
#include "settings/memory_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A lobby connected to a loopback stand-in for the IRC server and signed in there as Tester, on the
// real receive and send paths. Every line it sends is kept in `sent` and handed to `watch` as it arrives.
class LoopbackLobby {
public:
    LoopbackLobby()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("home"));
        root.mkpath(QStringLiteral("gta2"));
        QFile exe(root.filePath(QStringLiteral("gta2/gta2.exe")));
        if (exe.open(QIODevice::WriteOnly))
            exe.write("MZ");
        LobbyEnvironment environment;
        environment.homeFolder = root.filePath(QStringLiteral("home")) + QLatin1Char('/');
        environment.settingsFolder = environment.homeFolder;
        environment.prompter = &m_prompter;
        environment.processCheck = std::make_unique<Gta2Runs>();
        environment.gta2Registry = std::make_unique<MemoryRegistry>();
        environment.mapLister = std::make_unique<SortedMapLister>();
        m_lobby = std::make_unique<Lobby>(std::move(environment));
        m_lobby->chat().setTimestamps(false);
        m_lobby->settings().setProgramText(QStringLiteral("IRCPort"), QString::number(server.port()));
        m_lobby->session().setServer(0, QStringLiteral("127.0.0.1 (bench)"));
        m_lobby->session().setWantedNick(QStringLiteral("Tester"));
        m_lobby->gta2().setFolder(root.filePath(QStringLiteral("gta2")) + QLatin1Char('/'));
        server.onLine = [this](const QString &line) {
            sent << line;
            if (watch)
                watch(line);
        };
    }

    Lobby &lobby() { return *m_lobby; }

    // Registration as a server answers it, then the channel's name list; true once the lobby has
    // asked for the channel's WHO list, which ends its sign-in.
    bool signIn()
    {
        m_lobby->session().signIn();
        if (!waitUntil([this] { return server.hasClient() && sentStartsWith(QStringLiteral("USER ")); }, 5000))
            return false;
        server.sendLine(QStringLiteral(":s 001 Tester :Welcome Tester!u@h"));
        server.sendLine(QStringLiteral(":s 376 Tester :End"));
        server.sendLine(QStringLiteral(":s 353 Tester = #gta2lb :Tester"));
        return waitUntil([this] { return sent.contains(QStringLiteral("WHO #gta2lb")) && m_lobby->session().isLoginComplete(); }, 5000);
    }

    LoopbackLineServer server;
    QStringList sent;
    std::function<void(const QString &line)> watch;

private:
    // GTA2 runs while the user hosts.
    class Gta2Runs : public ProcessCheck {
    public:
        bool isRunning(const QString &exeName) override { return exeName.compare(QStringLiteral("gta2.exe"), Qt::CaseInsensitive) == 0; }
    };

    bool sentStartsWith(const QString &start) const
    {
        return std::any_of(sent.begin(), sent.end(), [&](const QString &line) { return line.startsWith(start); });
    }

    QTemporaryDir m_dir;
    DecliningPrompter m_prompter;
    std::unique_ptr<Lobby> m_lobby;
};
