#pragma once

#include "common/lobby_controls.h"
#include "common/local_player.h"
#include "common/window_state.h"
#include "irc/chat_log.h"
#include "net/host_name_resolver.h"
#include "platform/gta2_places.h"
#include "platform/gta2_runtime_check.h"
#include "platform/hamachi_client.h"
#include "platform/host_pinger.h"
#include "platform/map_lister.h"
#include "platform/registry_backend.h"
#include "platform/shell_launcher.h"
#include "platform/window_driver.h"
#include "protocol/alert_sound_player.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QStringList>
#include <functional>
#include <memory>

class Alerts;
class CreateGame;
class GameJoin;
class JoinLaunch;
class JoinRequest;
class HamachiGuestSteps;
class Gta2Manager;
class Gta2Starter;
class HostWindowFinder;
class MapWatcher;
class ChatCommands;
class ControlStates;
class CountryTable;
class Dispatcher;
class GamesList;
class Gta2Install;
class IrcSession;
class LobbyFace;
class LobbyProtocol;
class LobbySettingsStore;
class ProbeGta2;
class ProcessCheck;
class Prompter;
class Roster;
class SetupCheck;
class SettingsEditor;
class StatusMonitor;

// What a lobby needs from outside: where its files are and the platform services.
struct LobbyEnvironment {
    QString homeFolder;             // the lobby's own folder, ends with "/"
    QString settingsFolder;         // holds settings.reg (and the key file, where used)
    Prompter *prompter = nullptr;   // not owned; must outlive the lobby
    std::unique_ptr<ProcessCheck> processCheck; // null: the platform default
    std::unique_ptr<RegistryBackend> gta2Registry; // null: the platform's (on Linux, Wine's)
    std::unique_ptr<WindowDriver> windowDriver;    // null: the platform's
    std::unique_ptr<ShellLauncher> shellLauncher;  // null: the platform's
    std::unique_ptr<MapLister> mapLister;          // null: the platform's
    std::unique_ptr<HamachiClient> hamachi;        // null: the platform's
    std::unique_ptr<Gta2Places> gta2Places;        // null: the platform's
    std::unique_ptr<HostPinger> pinger;            // null: the platform's
    std::unique_ptr<HostNameResolver> resolver;    // null: the system's
    std::unique_ptr<AlertSoundPlayer> soundPlayer; // null: the alert sound module, loaded on the first sound
    std::unique_ptr<Gta2RuntimeCheck> runtimeCheck; // null: the platform's (Wine, or DirectPlay)
    std::function<qint64()> steadyClockMs;         // null: the system's steady clock
    // Certificate authorities trusted for TLS besides the system's: the test network's own. Empty for players.
    QList<QSslCertificate> extraTlsAuthorities;
};

// The lobby's core and composition root: builds the modules, hands each the collaborators it uses,
// wires them with signals and owns them, with the settings and the run-time state. UI-free; the widgets
// see it through face(), the tests drive it directly.
class Lobby : public QObject {
    Q_OBJECT

public:
    explicit Lobby(LobbyEnvironment environment, QObject *parent = nullptr);
    ~Lobby() override;

    enum class StartUpResult { ShowWindow, Exit };
    // Start-up as the main window's load runs it, minus the widgets. `arguments` excludes the program
    // name; a non-empty command line is a join address: GTA2 is started for it and the lobby ends
    // (Exit: finished() follows once that is done, which may take an answer from the player).
    StartUpResult startUp(const QStringList &arguments);
    // Stores settings and layout, then emits finished(). When storing fails, the user is asked
    // whether to quit anyway.
    void shutDown();
    // What the windows are given of the core.
    LobbyFace &face() { return *m_face; }
    // A setup check of this computer as the lobby sees it, not yet started.
    std::unique_ptr<SetupCheck> newSetupCheck();

    ChatLog &chat() { return m_chat; }
    LobbyControls &controls() { return m_controls; }
    LocalPlayer &player() { return m_player; }
    WindowState &window() { return m_window; }
    IrcSession &session() { return *m_session; }
    Roster &roster() { return *m_roster; }
    Dispatcher &dispatcher() { return *m_dispatcher; }
    ChatCommands &commands() { return *m_commands; }
    StatusMonitor &status() { return *m_status; }
    ProbeGta2 &probe() { return *m_probe; }
    GamesList &games() { return *m_games; }
    LobbyProtocol &protocol() { return *m_protocol; }
    Alerts &alerts() { return *m_alerts; }
    Gta2Install &gta2() { return *m_gta2; }
    LobbySettingsStore &settings() { return *m_settings; }
    CreateGame &createGame() { return *m_createGame; }
    Gta2Starter &gta2Starter() { return *m_starter; }
    HostWindowFinder &hostWindowFinder() { return *m_hostWindowFinder; }
    MapWatcher &mapWatcher() { return *m_mapWatcher; }
    GameJoin &gameJoin() { return *m_gameJoin; }
    JoinLaunch &joinLaunch() { return *m_joinLaunch; }
    HamachiGuestSteps &hamachiGuest() { return *m_hamachiGuest; }
    const CountryTable &countries() const;

    // Launch GTA2 Manager (F8).
    void launchGta2Manager();

signals:
    // The lobby has stored everything and the program should end.
    void finished();
    // Start-up found nothing stored yet: the player should pick a name and a country before signing in.
    void settingsWanted();

private:
    Prompter &prompter() { return *m_environment.prompter; }
    void wireModules();
    void wireControlStates();
    void resetAfterSignOut();
    QString readGta2Language();
    void joinFromCommandLine(const QString &address);
    void showWelcomeLines(const QString &helpSite);
    void loadSettingsRecord();
    bool hasStoredSettings();
    void storeSettingsAtShutdown();
    LobbyEnvironment m_environment;
    ChatLog m_chat;
    LobbyControls m_controls;
    // Before the modules, so it outlives every signal they send it.
    std::unique_ptr<ControlStates> m_controlStates;
    LocalPlayer m_player;
    WindowState m_window;
    std::unique_ptr<CountryTable> m_countries;
    std::unique_ptr<ProcessCheck> m_processCheck;
    // The lobby protocol asks per announcement: it gets answers up to a second old.
    std::unique_ptr<ProcessCheck> m_recentProcessCheck;
    std::unique_ptr<WindowDriver> m_windowDriver;
    std::unique_ptr<ShellLauncher> m_shellLauncher;
    std::unique_ptr<MapLister> m_mapLister;
    std::unique_ptr<Gta2Places> m_gta2Places;
    // Before the modules, so that they outlive the answers the modules wait for. The resolver serves
    // /dns and the host pings.
    std::unique_ptr<HostPinger> m_pinger;
    std::unique_ptr<HostNameResolver> m_resolver;
    std::unique_ptr<AlertSoundPlayer> m_soundPlayer;
    std::unique_ptr<Gta2RuntimeCheck> m_runtimeCheck;
    std::unique_ptr<LobbySettingsStore> m_settings;
    std::unique_ptr<Gta2Install> m_gta2;
    std::unique_ptr<IrcSession> m_session;
    std::unique_ptr<Roster> m_roster;
    std::unique_ptr<GamesList> m_games;
    std::unique_ptr<Alerts> m_alerts;
    std::unique_ptr<LobbyProtocol> m_protocol;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<ChatCommands> m_commands;
    std::unique_ptr<StatusMonitor> m_status;
    std::unique_ptr<ProbeGta2> m_probe;
    std::unique_ptr<HostWindowFinder> m_hostWindowFinder;
    std::unique_ptr<Gta2Starter> m_starter;
    std::unique_ptr<Gta2Manager> m_gta2Manager;
    std::unique_ptr<CreateGame> m_createGame;
    std::unique_ptr<MapWatcher> m_mapWatcher;
    std::unique_ptr<HamachiGuestSteps> m_hamachiGuest;
    std::unique_ptr<JoinLaunch> m_joinLaunch;
    std::unique_ptr<JoinRequest> m_joinRequest;
    std::unique_ptr<GameJoin> m_gameJoin;
    std::unique_ptr<SettingsEditor> m_settingsEditor;
    std::unique_ptr<LobbyFace> m_face;
    // The user's game was announced when the connection dropped by itself.
    bool m_hostingAcrossReconnect = false;
    // Last, so it goes first: a Hamachi tool still running then answers no module that is gone.
    std::unique_ptr<HamachiClient> m_hamachi;
};
