/*
 * Builds the lobby's modules, connects them and runs the start-up and the shutdown. The
 * constructor makes each module from those before it, then wireModules and wireControlStates join
 * their signals. Lines from the server go from the session to the dispatcher, whose signals feed
 * the protocol, the games list, the alerts and the control states. startUp fills the session, the
 * player and the settings record before it starts the watchers or signs in. shutDown stores the
 * settings and then emits finished, which the windows hear through LobbyFace.
 */
#include "lobby.h"

#include "check/setup_check.h"
#include "common/app_info.h"
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "common/prompter.h"
#include "core/control_states.h"
#include "core/lobby_face.h"
#include "core/settings_editor.h"
#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_starter.h"
#include "gta2/hamachi_guest_steps.h"
#include "gta2/host_window_finder.h"
#include "gta2/gta2_manager.h"
#include "irc/chat_commands.h"
#include "irc/dispatcher.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "net/local_addresses.h"
#include "net/probe_gta2.h"
#include "platform/cached_process_check.h"
#include "platform/gta2_platform_factory.h"
#include "platform/gta2_runtime_check.h"
#include "platform/process_check.h"
#include "platform/data_protector.h"
#include "platform/system_settings_registry.h"
#include "protocol/alerts.h"
#include "protocol/games_list.h"
#include "protocol/lazy_alert_sound_player.h"
#include "protocol/lobby_protocol.h"
#include "protocol/game_join.h"
#include "protocol/join_launch.h"
#include "protocol/join_request.h"
#include "protocol/map_watcher.h"
#include "settings/lobby_settings_store.h"
#include "settings/server_list.h"
#include "settings/session_setting.h"
#include "settings/settings_loader.h"

#include <utility>

// The environment must bring a prompter. The services it leaves null, such as the process check or
// the pinger, get a default. The modules take each other by reference, so the order of the
// statements is the order of their dependencies: moving one up can dereference a pointer that is
// still null.
Lobby::Lobby(LobbyEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_controlStates(std::make_unique<ControlStates>(m_controls))
    , m_countries(std::make_unique<CountryTable>())
{
    Q_ASSERT(m_environment.prompter);
    Prompter &prompter = *m_environment.prompter;
    // The service is moved out of m_environment, which holds null from here on: later code has to
    // use the member.
    m_processCheck = m_environment.processCheck ? std::move(m_environment.processCheck) : ProcessCheck::createDefault();
    // Only LobbyProtocol gets this cached check. The status monitor, the starter and the
    // installation shared by hosting and joining ask the process check itself.
    m_recentProcessCheck = std::make_unique<CachedProcessCheck>(*m_processCheck, 1000, m_environment.steadyClockMs);
    // GTA2's registry, windows, shell and map search are reached only when first needed (on Linux that starts Wine).
    Gta2PlatformFactory gta2Platform;
    // m_gta2 is still null here and is looked up at each call, so the callback answers with an
    // empty folder until Gta2Install exists and with its current folder afterwards.
    gta2Platform.gta2Folder = [this] { return m_gta2 ? m_gta2->folder() : QString(); };
    gta2Platform.notify = [this](const QString &text) { m_chat.show(ChatColour::Red, text); };
    gta2Platform.progress = [this](const QString &text) { m_chat.show(ChatColour::Olive, text); };
    gta2Platform.logFolder = m_environment.settingsFolder;
    // The platform's services are created even when the environment brings its own; one that is
    // not taken over below goes away with this local at the end of the constructor.
    Gta2PlatformFactory::Services platform = gta2Platform.create();
    m_windowDriver = m_environment.windowDriver ? std::move(m_environment.windowDriver) : std::move(platform.windows);
    m_shellLauncher = m_environment.shellLauncher ? std::move(m_environment.shellLauncher) : std::move(platform.shell);
    m_mapLister = m_environment.mapLister ? std::move(m_environment.mapLister) : std::move(platform.maps);
    m_hamachi = m_environment.hamachi ? std::move(m_environment.hamachi) : HamachiClient::createDefault();
    m_gta2Places = m_environment.gta2Places ? std::move(m_environment.gta2Places) : Gta2Places::createDefault();
    m_pinger = m_environment.pinger ? std::move(m_environment.pinger) : HostPinger::createDefault();
    m_resolver = m_environment.resolver ? std::move(m_environment.resolver) : HostNameResolver::createDefault();
    m_runtimeCheck = m_environment.runtimeCheck ? std::move(m_environment.runtimeCheck) : Gta2RuntimeCheck::createDefault();
    m_settings = std::make_unique<LobbySettingsStore>(m_environment.settingsFolder, createSystemSettingsRegistry(),
                                                      m_environment.gta2Registry ? std::move(m_environment.gta2Registry) : std::move(platform.registry),
                                                      DataProtector::createDefault(m_environment.settingsFolder),
                                                      [this](ChatColour colour, const QString &text) { m_chat.show(colour, text); });
    // Only the source is set here; nothing is read yet. LocalPlayer calls it on the first
    // gta2Language() and keeps the answer, an empty one included, so the registry is asked at most
    // once through this path.
    m_player.setLanguageSource([this] { return readGta2Language(); });

    m_gta2 = std::make_unique<Gta2Install>(*m_settings, m_player, m_chat, prompter, *m_gta2Places, m_environment.homeFolder);
    IrcSession::Hooks sessionHooks;
    // The hooks hold a plain pointer to Gta2Install, so it is built before the session and has to
    // exist for as long as the session may call them.
    sessionHooks.checkGame = [gta2 = m_gta2.get()](std::function<void(bool)> answer) { gta2->checkBeforeSignIn(std::move(answer)); };
    sessionHooks.gameVersionCode = [gta2 = m_gta2.get()] { return gta2->versionCode(); };
    m_session = std::make_unique<IrcSession>(*m_settings, m_player, m_chat, std::move(sessionHooks), m_environment.extraTlsAuthorities);
    m_roster = std::make_unique<Roster>(*m_countries);
    m_games = std::make_unique<GamesList>(*m_countries);
    // A lobby that never sounds an alert never loads the sound module.
    m_soundPlayer = m_environment.soundPlayer ? std::move(m_environment.soundPlayer) : std::make_unique<LazyAlertSoundPlayer>();
    m_alerts = std::make_unique<Alerts>(*m_settings, *m_session, m_window, *m_countries, m_chat, *m_soundPlayer);
    m_protocol = std::make_unique<LobbyProtocol>(LobbyProtocol::Channel{*m_session, *m_roster, *m_games, *m_countries}, *m_alerts, m_chat,
                                                 LobbyProtocol::UserSide{*m_settings, m_player, *m_recentProcessCheck, *m_gta2},
                                                 LobbyProtocol::HostLookups{*m_pinger, *m_resolver});
    m_dispatcher = std::make_unique<Dispatcher>(*m_session, *m_roster, m_chat, *m_settings, m_player);
    m_commands = std::make_unique<ChatCommands>(*m_session, *m_roster, m_chat, *m_resolver);
    m_status = std::make_unique<StatusMonitor>(*m_session, *m_roster, *m_processCheck, m_chat, prompter);
    m_probe = std::make_unique<ProbeGta2>(m_chat);
    // The one route for error reports, shared by the modules below. It captures the session
    // pointer by value, so copies of it stay usable after this constructor returns, as long as the
    // session lives.
    const auto report = [session = m_session.get()](const QString &text) { session->reportError(text); };
    m_hostWindowFinder = std::make_unique<HostWindowFinder>(*m_windowDriver, m_chat, report);
    m_starter = std::make_unique<Gta2Starter>(*m_gta2, *m_settings, *m_processCheck, Gta2Starter::Tools{*m_shellLauncher, *m_hostWindowFinder},
                                              Reporting{m_chat, report});
    m_gta2Manager = std::make_unique<Gta2Manager>(*m_gta2, *m_windowDriver, *m_shellLauncher, m_chat);
    // Hosting and joining get the same install, map lister and process check, so both judge GTA2
    // by the same sources.
    const Gta2Installation installation{*m_gta2, *m_mapLister, *m_processCheck};
    m_createGame = std::make_unique<CreateGame>(installation, Reporting{m_chat, report}, *m_settings, m_player,
                                                CreateGame::Launchers{*m_probe, *m_starter}, CreateGame::HamachiAccess{*m_hamachi, prompter});
    m_mapWatcher = std::make_unique<MapWatcher>(*m_protocol, *m_session, *m_settings, *m_gta2, *m_mapLister, m_chat);
    m_hamachiGuest = std::make_unique<HamachiGuestSteps>(HamachiGuestSteps::Services{*m_hamachi, prompter, m_player, m_chat});
    m_joinLaunch = std::make_unique<JoinLaunch>(*m_protocol, *m_hamachiGuest, *m_starter);
    m_joinRequest = std::make_unique<JoinRequest>(*m_protocol, *m_hamachi, prompter, *m_settings, m_chat, *m_joinLaunch);
    m_gameJoin = std::make_unique<GameJoin>(GameJoin::Context{*m_session, *m_roster, *m_games, *m_status, *m_probe, *m_settings},
                                            installation, Reporting{m_chat, report},
                                            m_createGame->status(), *m_joinRequest, *m_joinLaunch);
    m_settingsEditor = std::make_unique<SettingsEditor>(
        SettingsEditor::Services{*m_settings, *m_countries, *m_session, *m_gta2, m_player, m_chat});
    // The face comes last because it takes nearly all the other modules. It reaches the lobby's
    // own actions, a new setup check and the shutdown, through callbacks.
    m_face = std::make_unique<LobbyFace>(LobbyFace::Shown{m_chat, m_controls, *m_roster, *m_games, m_window, *m_countries},
                                         LobbyFace::Stored{*m_settings, *m_settingsEditor, *m_alerts, *m_gta2, m_environment.homeFolder},
                                         LobbyFace::Actions{*m_session, *m_commands, *m_gameJoin, *m_createGame,
                                                            LobbyFace::Tools{*m_gta2Manager, [this] { return newSetupCheck(); }},
                                                            [this] { shutDown(); }});
    // The wiring takes plain pointers from the members, so every module must exist by now. The
    // order of the two calls matters as well: Qt calls the slots of a signal in the order they
    // were connected, so the modules hear a shared signal before the control states do.
    wireModules();
    wireControlStates();
}

// Defined here, where the includes make the module types complete, as a unique_ptr needs to delete
// what it holds.
Lobby::~Lobby() = default;

// Makes a new check for each request. It works on the lobby's own modules, so the caller must not
// keep it longer than the lobby.
std::unique_ptr<SetupCheck> Lobby::newSetupCheck()
{
    return std::make_unique<SetupCheck>(SetupCheck::Services{*m_gta2, *m_settings, *m_runtimeCheck, *m_hamachi});
}

// Connects what the modules tell each other. Lambdas with `this` as context are disconnected when
// the lobby goes, but they call through plain pointers taken here, so a module must not be
// replaced after this has run.
void Lobby::wireModules()
{
    IrcSession *session = m_session.get();
    Dispatcher *dispatcher = m_dispatcher.get();
    LobbyProtocol *protocol = m_protocol.get();
    GamesList *games = m_games.get();
    Alerts *alerts = m_alerts.get();

    session->setLineHandler([dispatcher](const QString &line) { dispatcher->processCommand(line); });
    // A join that failed on this computer: the setup check looks at what may stand in its way.
    connect(m_starter.get(), &Gta2Starter::joinFailed, this, [this] {
        m_chat.show(ChatColour::Black, QStringLiteral("Tools > Check GTA2 setup looks at Wine, GTA2, its ports and the network, and says what to fix."));
    });
    connect(session, &IrcSession::signedOut, this, &Lobby::resetAfterSignOut);
    // A game hosted across an automatic reconnect is announced again once GTA2's session answers.
    connect(session, &IrcSession::loggedIn, this, [this] {
        // exchange clears the flag as it reads it, so one interrupted game restarts the probe
        // once. If GTA2's session then answers, gameAnswered makes the protocol advertise the game
        // again; a later sign-in without a hosted game leaves the probe alone.
        if (std::exchange(m_hostingAcrossReconnect, false))
            m_probe->watchAgain();
    });

    // The game directory follows the channel.
    connect(dispatcher, &Dispatcher::playerJoined, this, [protocol](const QString &nick) { protocol->onPlayerJoined(nick); });
    // Connected before the protocol's slot for the same signal, so the games list handles the
    // departure first and the protocol hears of it afterwards.
    connect(dispatcher, &Dispatcher::playerLeft, games, &GamesList::removeGame);
    connect(dispatcher, &Dispatcher::playerLeft, this, [protocol](const QString &nick) { protocol->onPlayerLeft(nick); });
    connect(dispatcher, &Dispatcher::whoEnded, this, [protocol](const QString &target) { protocol->onWhoEnded(target); });
    connect(dispatcher, &Dispatcher::playerRenamed, games, &GamesList::renameGame);
    connect(dispatcher, &Dispatcher::lobbyNotice, this,
            [protocol](const QString &sender, const QString &host, const QString &params) { protocol->handleNotice(sender, host, params); });
    connect(dispatcher, &Dispatcher::lobbyUserListed, this,
            [protocol](const QString &nick, const QString &host, const QString &code) { protocol->onLobbyUserListed(nick, host, code); });
    connect(dispatcher, &Dispatcher::messageReceived, alerts, &Alerts::alertChatMessage);
    connect(dispatcher, &Dispatcher::privateMessageReceived, alerts, &Alerts::alertPrivateMessage);

    // GTA2's end withdraws the user's game, as does a probe that stays silent; its answer announces it.
    connect(m_status.get(), &StatusMonitor::gta2NotRunning, this, [protocol] { protocol->onGta2NotRunning(); });
    // Two signals end in the same withdrawal: the monitor's hostedGameEnded and the probe's
    // gameSilent. Either may come first, so withdrawHostedGame can be called again for a game that
    // has already been withdrawn.
    connect(m_status.get(), &StatusMonitor::hostedGameEnded, this, [protocol] { protocol->withdrawHostedGame(); });
    connect(m_probe.get(), &ProbeGta2::gameAnswered, this, [protocol] { protocol->advertiseHostedGame(); });
    connect(m_probe.get(), &ProbeGta2::gameSilent, this, [protocol] { protocol->withdrawHostedGame(); });
    // A host launch offers its game; the probe announces it once GTA2's session is up, and by then
    // nobody needs to press GTA2's create button any more.
    connect(m_createGame.get(), &CreateGame::hostOffered, this, [protocol](const HostOffer &offer) { protocol->offerGame(offer); });
    connect(m_probe.get(), &ProbeGta2::sessionCreated, m_hostWindowFinder.get(), &HostWindowFinder::stop);
    // A GTA2 that ended will show no window; the next GTA2 may be a guest's.
    connect(m_status.get(), &StatusMonitor::gta2Ended, m_hostWindowFinder.get(), &HostWindowFinder::stop);
    // The host's address from the WHO reply of a granted join starts GTA2 to join.
    protocol->setJoinLauncher([launch = m_joinLaunch.get()](const QString &address) { launch->launch(address); });

    // The windows hear the lobby's end and its wish for settings through their face.
    connect(this, &Lobby::finished, m_face.get(), &LobbyFace::finished);
    // Signal to signal: the face passes it on at once and keeps nothing. A window has to be
    // connected to the face before startUp runs, or it misses the wish for settings.
    connect(this, &Lobby::settingsWanted, m_face.get(), &LobbyFace::settingsWanted);

    // A failing chat line reports itself and tells the user once, as the history cannot.
    m_chat.setFailureHandler([this](int line, const QString &text) {
        // The report goes to the session and the notice to a box, not to the chat, since showing a
        // chat line is what has just failed.
        m_session->reportError(QStringLiteral("error during display chat: ") + QString::number(line) + QLatin1Char(' ') + text);
        prompter().inform(AppInfo::productName(), QStringLiteral("error displaying chat: ") + QString::number(line) + QLatin1Char(' ') + text, true);
    });
}

// Only ControlStates writes the controls: each module's events reach it here.
void Lobby::wireControlStates()
{
    // Events arrive here as signals and leave as writes to LobbyControls, which emits changed only
    // when a value differs. Repeated events, such as those of a regular tick, therefore cost the
    // UI no redraw.
    ControlStates *states = m_controlStates.get();
    IrcSession *session = m_session.get();
    connect(session, &IrcSession::signInStarted, states, &ControlStates::signInStarted);
    connect(session, &IrcSession::signInAbandoned, states, &ControlStates::signInAbandoned);
    connect(session, &IrcSession::connecting, states, &ControlStates::connecting);
    // The caption has two sources: the session's current nick here and the settings editor's
    // nickToShow at the end of this method. The later signal decides what is shown.
    connect(session, &IrcSession::currentNickChanged, states, &ControlStates::showNick);

    Dispatcher *dispatcher = m_dispatcher.get();
    connect(dispatcher, &Dispatcher::namesListed, states, &ControlStates::namesListed);
    connect(dispatcher, &Dispatcher::loginCompleted, states, &ControlStates::loginCompleted);
    connect(dispatcher, &Dispatcher::topicChanged, states, &ControlStates::topicChanged);
    connect(dispatcher, &Dispatcher::noTopic, states, &ControlStates::noTopic);
    connect(dispatcher, &Dispatcher::channelJoined, states, &ControlStates::channelJoined);

    StatusMonitor *status = m_status.get();
    connect(status, &StatusMonitor::gamesListLocked, states, &ControlStates::gamesListLocked);
    connect(status, &StatusMonitor::gamesListUnlocked, states, &ControlStates::gamesListUnlocked);
    connect(status, &StatusMonitor::gta2Running, states, &ControlStates::gta2Running);
    // wireModules connected this signal to the protocol first. Should that slot announce a
    // withdrawal, which turns Create Game off, this one still turns it on again afterwards. With
    // the two wire calls swapped the button would end up off.
    connect(status, &StatusMonitor::gta2NotRunning, states, &ControlStates::gta2NotRunning);
    connect(status, &StatusMonitor::socketClosed, states, &ControlStates::socketClosed);
    connect(status, &StatusMonitor::socketClosing, states, &ControlStates::socketClosing);
    connect(status, &StatusMonitor::socketFailed, states, &ControlStates::socketFailed);

    connect(m_starter.get(), &Gta2Starter::hostRefused, states, &ControlStates::hostRefused);
    connect(m_starter.get(), &Gta2Starter::joinStarting, states, &ControlStates::joinStarting);
    connect(m_starter.get(), &Gta2Starter::joinFailed, states, &ControlStates::joinFailed);
    // The Hamachi wait and the monitor's lock of the games list write the same flag and no count
    // is kept, so the last signal decides whether the list is usable.
    connect(m_hamachiGuest.get(), &HamachiGuestSteps::waitingForHamachi, states, &ControlStates::waitingForHamachi);
    connect(m_hamachiGuest.get(), &HamachiGuestSteps::hamachiWaitEnded, states, &ControlStates::hamachiWaitEnded);
    connect(m_protocol.get(), &LobbyProtocol::hostedGameAnnouncing, states, &ControlStates::hostedGameAnnouncing);
    connect(m_protocol.get(), &LobbyProtocol::hostedGameWithdrawing, states, &ControlStates::hostedGameWithdrawing);

    connect(m_commands.get(), &ChatCommands::inputCleared, states, &ControlStates::chatInputCleared);
    connect(m_commands.get(), &ChatCommands::nextMessageStarted, states, &ControlStates::nextMessageStarted);
    connect(m_settingsEditor.get(), &SettingsEditor::nickToShow, states, &ControlStates::showNick);
}

// What a session filled empties with it; signing out also ends probing and any join in progress. A
// game GTA2 still hosts is announced again after the next sign-in, once GTA2's session answers.
void Lobby::resetAfterSignOut()
{
    // The status monitor tells a closed link every second: only the first time finds the game announced.
    if (m_protocol->hostedGame().gameAnnounced())
        m_hostingAcrossReconnect = true;
    // Has to follow the check above, which needs the hosted game's state as it was before the
    // sign-out.
    m_protocol->onSignedOut();
    m_probe->setTimerEnabled(false);
    m_roster->clearPlayers();
    m_controlStates->signedOut();
    m_games->clearGames();
}

const CountryTable &Lobby::countries() const
{
    return *m_countries;
}

void Lobby::launchGta2Manager()
{
    m_gta2Manager->launch();
}

// Runs the start-up steps in order and says whether to show the window. Exit is returned only for
// an address on the command line; a normal start and a failed one both give ShowWindow, so that
// the player can read the chat.
Lobby::StartUpResult Lobby::startUp(const QStringList &arguments)
{
    try {
        LobbySettingsStore &store = *m_settings;
        const QString helpSite = sessionSetting(store, SessionSetting::HelpSite);
        // The first name that is not empty wins: the stored username, then GTA2's player name,
        // then a fixed one. The session thus always gets a nick to ask for.
        QString nick = store.text(Setting::Username);
        if (nick.isEmpty())
            nick = m_gta2->playerName();
        if (nick.isEmpty())
            nick = QStringLiteral("GTA2Guy");
        m_session->setWantedNick(nick);
        m_session->setManualSignOut(true);
        m_controlStates->startingUp(helpSite);
        m_session->setServerList(loadServerList(m_environment.homeFolder));
        // toInt gives 0 for an empty or unreadable text, so a first run sorts by key 0, ascending.
        // Only a stored order of 1 means descending, which matches what storeSettingsAtShutdown
        // writes.
        m_roster->setSort(store.text(Setting::PlayersSortKey).toInt(),
                          store.text(Setting::PlayersSortOrder).toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        const QStringList addresses = detectLocalAddresses();
        showWelcomeLines(helpSite);
        // Until this call LocalPlayer answers true. A failure in an earlier step therefore leaves
        // the player counted as behind a router.
        m_player.setBehindRouter(isBehindRouter(addresses));
        if (m_player.behindRouter()) {
            m_chat.show(ChatColour::Red, QStringLiteral("This computer is behind a NAT enabled network device."));
            m_chat.show(ChatColour::Red, QStringLiteral("GTA2 requires ports to be open even if you are only trying to join a game."));
            m_chat.show(ChatColour::Red, QStringLiteral("Check ") + helpSite + QStringLiteral("/gta2/network-help for information on how to open ports."));
            m_chat.show(ChatColour::Black, QString());
        }
        m_chat.show(ChatColour::Black, QStringLiteral("To chat in GTA2, push F10.  If another app is bound to F10 then chat may not work."));
        m_chat.show(ChatColour::Black, QStringLiteral("If you push F8, Windows keys or alt tab then GTA2 will quit.  GTA2 doesn't like to lose focus."));
        m_chat.show(ChatColour::Black, QString());
        m_chat.show(ChatColour::Black, QStringLiteral("To join a game, single click on a name in the Host list (top left)."));
        m_chat.show(ChatColour::Black, QStringLiteral("If the GTA2 Network window is blank and the join button is disabled, it means you, the host or both players have not opened port 47624 TCP/UDP and the port range 2300-2400 TCP/UDP."));
        // Comes before prepare() and refreshVersion() below, because the platform services ask
        // Gta2Install for the folder through the callback given in the constructor.
        m_gta2->setFolder(m_gta2->searchFolder());
        // Catches its own failures, so a settings record that cannot be loaded does not stop the
        // password, the sorting and the sign-in that follow.
        loadSettingsRecord();
        // With no stored password the session gets the placeholder from the session settings
        // instead of an empty text.
        QString password = store.readProtected(QStringLiteral("Password"));
        if (password.isEmpty())
            password = sessionSetting(store, SessionSetting::PlaceholderPassword);
        m_session->setPassword(password);
        m_games->setSort(store.text(Setting::GamesSortKey).toInt(),
                         store.text(Setting::GamesSortOrder).toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        // GTA2's language is read when the sign-in needs it. Wine starts now, in the background, when the
        // prefix holds GTA2; otherwise the player is told once what was looked for, and no Wine starts.
        m_settings->gta2Registry().prepare();
        m_gta2->refreshVersion();
        // All arguments together are the address; no options are parsed. The caller must leave out
        // the program's name, or it would become part of the address. Blank arguments trim to
        // nothing and lead to a normal start.
        const QString joinAddress = arguments.join(QLatin1Char(' ')).trimmed();
        if (!joinAddress.isEmpty()) {
            joinFromCommandLine(joinAddress);
            // The join answers through a callback that may run after this return, so it is
            // finished(), not Exit, that tells when the lobby is done. The status monitor and the
            // map watcher are not started on this path.
            return StartUpResult::Exit;
        }
        m_status->start();
        m_mapWatcher->start();
        // Three outcomes: sign in at once if the player chose so, open the settings if nothing was
        // ever stored, otherwise wait for the player to press Sign In.
        if (m_settings->record().connectOnStartup) {
            m_chat.show(ChatColour::Black, QStringLiteral("Connecting..."));
            m_session->signIn();
        } else if (!hasStoredSettings()) {
            emit settingsWanted();
        }
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Black, failureMessage(QStringLiteral("Error during startup:%1 %3 Line: %2"), e));
        // A failed start still gives a working lobby: the watchers run, and the sign-in follows
        // the record as far as it was loaded. The steps after the failure are skipped. A throw
        // while joining from the command line lands here too, and then the window is shown after
        // all.
        m_status->start();
        m_mapWatcher->start();
        if (m_settings->record().connectOnStartup)
            m_session->signIn();
    }
    return StartUpResult::ShowWindow;
}

// There is no chat to read: a GTA2 that cannot be started is told in a box, and the lobby ends once
// the player has read it.
void Lobby::joinFromCommandLine(const QString &address)
{
    // Set before the launch and needed again at the end: shutDown writes GTA2's network settings
    // with this address, whether or not the join succeeded.
    m_player.setJoinAddress(address);
    // The callback keeps its own copy of the address, since it may run when the caller's string is
    // gone.
    m_starter->join(address, QString(), [this, address](const ActionResult &started) {
        if (started.ok) {
            shutDown();
            return;
        }
        // inform returns at once, so the shutdown hangs on the dismissal of the box. Called
        // directly after it, shutDown would end the lobby before the text was read.
        prompter().inform(AppInfo::productName(), QStringLiteral("GTA2 could not be started to join ") + address + QStringLiteral(": ") + started.reason,
                          true, [this] { shutDown(); });
    });
}

void Lobby::showWelcomeLines(const QString &helpSite)
{
    m_chat.show(ChatColour::Black, AppInfo::caption() + QStringLiteral(".  For help and updates check ") + helpSite + QLatin1Char('.'));
    m_chat.show(ChatColour::Black, QStringLiteral("GTA2 uses port 47624 TCP/UDP and the port range 2300-2400 TCP/UDP."));
    m_chat.show(ChatColour::Black, QStringLiteral("If using an application firewall, you need to allow dplaysvr.exe, gta2.exe and Anywhere Lobby.exe"));
    m_chat.show(ChatColour::Black, QString());
}

// finished is emitted after the settings have been stored, or after a failed store once the player
// agrees to quit without them.
void Lobby::shutDown()
{
    // Whatever still waits for GTA2's world is abandoned: the settings below must not wait behind it.
    m_settings->gta2Registry().stopWaiting();
    try {
        storeSettingsAtShutdown();
        emit finished();
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Black, failureText(e));
        // Yes ends the lobby without another try at storing. No leaves it running, and the next
        // shutDown starts again from the first setting.
        prompter().askYesNo(AppInfo::productName(), QStringLiteral("Are you sure you want to quit?"), [this](bool yes) {
            if (yes)
                emit finished();
        });
    }
}

// The steps run in order and an exception skips the rest: when the network settings fail, neither
// the sort state nor the window layout is stored. shutDown handles the exception.
void Lobby::storeSettingsAtShutdown()
{
    LobbySettingsStore &store = *m_settings;
    // GTA2's network settings with the current join address; they store the folder, the lobby's folder and the country too.
    m_gta2->writeNetworkSettings(m_player.joinAddress());
    // The server rotation may have moved on.
    store.setText(Setting::ServerNum, QString::number(m_session->serverIndex()));
    // Sort state, then the window's own layout.
    store.setText(Setting::GamesSortKey, QString::number(m_games->sortKey()));
    // 1 stands for descending and 0 for ascending, as startUp reads it back; a change here has to
    // be made there too.
    store.setText(Setting::GamesSortOrder, QString::number(m_games->sortOrder() == Qt::DescendingOrder ? 1 : 0));
    store.setText(Setting::PlayersSortKey, QString::number(m_roster->sortKey()));
    store.setText(Setting::PlayersSortOrder, QString::number(m_roster->sortOrder() == Qt::DescendingOrder ? 1 : 0));
    m_face->writeLayout();
    // The one-shot debug values of a single-player test.
    m_gta2->deleteDebugValues();
}

// The settings dialog's OK and every shutdown store a country: without one the lobby never ran here.
bool Lobby::hasStoredSettings()
{
    // Either value is enough, so the settings are opened unasked only when both are empty.
    return !m_settings->text(Setting::Country).isEmpty() || !m_settings->text(Setting::Username).isEmpty();
}

QString Lobby::readGta2Language()
{
    const auto value = m_settings->registry().read(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\Option"),
                                                   QStringLiteral("Language"));
    // A missing value becomes an empty text rather than an error, and LocalPlayer then keeps that
    // as the answer.
    return value ? value->data.toString() : QString();
}

// The settings load fills the record and the run-time values it owns; a failure skips its remaining steps.
void Lobby::loadSettingsRecord()
{
    try {
        m_settingsEditor->load(SettingsLoader::Gta2NameRead::WhenNoUsername);
    } catch (const std::exception &e) {
        // This pattern leaves out %3, so the error number is not shown: only the failure's text
        // and its source line.
        m_chat.show(ChatColour::Red, failureMessage(QStringLiteral("error with settings form: %1 %2"), e));
    }
    // Stands outside the try so that it runs after a failed load as well, with whatever the record
    // holds by then.
    m_chat.setTimestamps(m_settings->record().timestamps);
}
