#include "lobby.h"

#include "common/app_info.h"
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "common/prompter.h"
#include "gta2/gta2_install.h"
#include "irc/chat_commands.h"
#include "irc/dispatcher.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "platform/gta2_platform_factory.h"
#include "platform/process_check.h"
#include "protocol/alerts.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"
#include "net/local_addresses.h"
#include "net/probe_gta2.h"
#include "settings/server_list.h"
#include "settings/settings_loader.h"

Lobby::Lobby(LobbyEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_countries(std::make_unique<CountryTable>())
{
    Q_ASSERT(m_environment.prompter);
    m_processCheck = m_environment.processCheck ? std::move(m_environment.processCheck) : ProcessCheck::createDefault();
    // GTA2's registry, windows and shell are reached only when first needed (on Linux that starts Wine).
    Gta2PlatformFactory gta2Platform;
    gta2Platform.gta2Folder = [this] { return m_gta2 ? m_gta2->folder() : QString(); };
    gta2Platform.notify = [this](const QString &text) { displaychat(ChatColour::Red, text); };
    gta2Platform.logFolder = m_environment.settingsFolder;
    Gta2PlatformFactory::Services platform = gta2Platform.create();
    m_windowDriver = m_environment.windowDriver ? std::move(m_environment.windowDriver) : std::move(platform.windows);
    m_shellLauncher = m_environment.shellLauncher ? std::move(m_environment.shellLauncher) : std::move(platform.shell);
    m_settings = std::make_unique<LobbySettingsStore>(m_environment.settingsFolder,
                                                      m_environment.gta2Registry ? std::move(m_environment.gta2Registry) : std::move(platform.registry), nullptr,
                                                      [this](ChatColour colour, const QString &text) { displaychat(colour, text); });
    m_gta2 = std::make_unique<Gta2Install>(*this);
    m_session = std::make_unique<IrcSession>(*this);
    m_roster = std::make_unique<Roster>(*m_countries);
    m_games = std::make_unique<GamesList>(*m_countries);
    m_alerts = std::make_unique<Alerts>(*this);
    m_protocol = std::make_unique<LobbyProtocol>(*this);
    m_dispatcher = std::make_unique<Dispatcher>(*this);
    m_commands = std::make_unique<ChatCommands>(*this);
    m_status = std::make_unique<StatusMonitor>(*this);
    m_probe = std::make_unique<ProbeGta2>(*this);

    // The probe decides when the hosted game is announced and withdrawn; signing out ends probing.
    connect(m_probe.get(), &ProbeGta2::gameAnswered, this, [this] { m_protocol->AdvertiseHostedGame(); });
    connect(m_probe.get(), &ProbeGta2::gameSilent, this, [this] { m_protocol->RemovePlayersGameFromList(); });
    connect(m_session.get(), &IrcSession::signedOut, m_probe.get(), [probe = m_probe.get()] { probe->setTimerEnabled(false); });

    m_session->setLineHandler([this](const QString &line) { m_dispatcher->processCommand(line); });
    // A failing displaychat reports itself and tells the user once, as the history cannot.
    m_chat.setFailureHandler([this](int step, const QString &text) {
        m_session->ErrorReport(QStringLiteral("error during display chat: ") + QString::number(step) + QLatin1Char(' ') + text);
        prompter().inform(AppInfo::productName(), QStringLiteral("error displaying chat: ") + QString::number(step) + QLatin1Char(' ') + text, true);
    });
    m_controls.setCaption(AppInfo::caption());
}

Lobby::~Lobby() = default;

const CountryTable &Lobby::countries() const
{
    return *m_countries;
}

void Lobby::updateTitle()
{
    m_controls.setCaption(AppInfo::captionWithNick(m_session->currentNick));
}

Lobby::StartUpResult Lobby::startUp(const QStringList &arguments)
{
    int step = 4;
    try {
        LobbySettingsStore &store = *m_settings;
        const QString helpSite = sessionSetting(store, SessionSetting::HelpSite);
        m_session->wantedNick = store.programText(QStringLiteral("Username"));
        if (m_session->wantedNick.isEmpty())
            m_session->wantedNick = m_gta2->playerName();
        if (m_session->wantedNick.isEmpty())
            m_session->wantedNick = QStringLiteral("GTA2Guy");
        step = 5;
        m_session->manualSignOut = true;
        step = 6;
        m_controls.setCreateGameEnabled(false);
        m_controls.setSignOutEnabled(false);
        step = 7;
        m_controls.setChatInputEnabled(false);
        m_controls.setTopic(helpSite);
        step = 11;
        const auto servers = LoadServerList(m_environment.homeFolder);
        std::copy(servers.begin(), servers.end(), m_session->serverList.begin());
        step = 12;
        m_roster->setSort(store.displayText(QStringLiteral("lvLB(1).SortKey")).toInt(),
                          store.displayText(QStringLiteral("lvLB(1).SortOrder")).toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        step = 15;
        const QStringList addresses = DetectLocalAddresses();
        step = 17;
        showWelcomeLines(helpSite);
        step = 18;
        m_state.behindRouter = IsBehindRouter(addresses);
        if (m_state.behindRouter) {
            displaychat(ChatColour::Red, QStringLiteral("This computer is behind a NAT enabled network device."));
            displaychat(ChatColour::Red, QStringLiteral("GTA2 requires ports to be open even if you are only trying to join a game."));
            displaychat(ChatColour::Red, QStringLiteral("Check ") + helpSite + QStringLiteral("/gta2/network-help for information on how to open ports."));
            displaychat(ChatColour::Black, QString());
        }
        step = 19;
        displaychat(ChatColour::Black, QStringLiteral("To chat in GTA2, push F10.  If another app is bound to F10 then chat may not work."));
        displaychat(ChatColour::Black, QStringLiteral("If you push F8, Windows keys or alt tab then GTA2 will quit.  GTA2 doesn't like to lose focus."));
        displaychat(ChatColour::Black, QString());
        displaychat(ChatColour::Black, QStringLiteral("To join a game, single click on a name in the Host list (top left)."));
        displaychat(ChatColour::Black, QStringLiteral("If the GTA2 Network window is blank and the join button is disabled, it means you, the host or both players have not opened port 47624 TCP/UDP and the port range 2300-2400 TCP/UDP."));
        step = 20;
        m_gta2->setFolder(m_gta2->searchFolder());
        loadSettingsRecord();
        step = 21;
        m_session->ircPassword = store.ReadProtected(QStringLiteral("Password"));
        if (m_session->ircPassword.isEmpty())
            m_session->ircPassword = sessionSetting(store, SessionSetting::PlaceholderPassword);
        step = 26;
        m_games->setSort(store.displayText(QStringLiteral("lvLB(0).SortKey")).toInt(),
                         store.displayText(QStringLiteral("lvLB(0).SortOrder")).toInt() == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
        step = 28;
        // GTA2's language is read when the sign-in needs it; Wine starts now, in the background.
        m_settings->gta2Registry().prepare();
        step = 29;
        m_gta2->DisplayVerInfo();
        step = 30;
        const QString joinAddress = arguments.join(QLatin1Char(' ')).trimmed();
        if (!joinAddress.isEmpty()) {
            m_state.joinAddress = joinAddress;
            m_gta2->LaunchGTA2Join(joinAddress);
            Shutdown();
            return StartUpResult::Exit;
        }
        step = 31;
        m_status->start();
        if (m_settings->record().ConnectOnStartup) {
            displaychat(ChatColour::Black, QStringLiteral("Connecting..."));
            m_session->cmdConnect_click();
        }
    } catch (const std::exception &e) {
        displaychat(ChatColour::Black, QStringLiteral("Error during startup:") + failureText(e) + QLatin1Char(' ')
                                           + QString::number(errorNumber(e)) + QStringLiteral(" Line: ") + QString::number(step));
        m_status->start();
        if (m_settings->record().ConnectOnStartup)
            m_session->cmdConnect_click();
    }
    return StartUpResult::ShowWindow;
}

void Lobby::showWelcomeLines(const QString &helpSite)
{
    displaychat(ChatColour::Black, AppInfo::caption() + QStringLiteral(".  For help and updates check ") + helpSite + QLatin1Char('.'));
    displaychat(ChatColour::Black, QStringLiteral("GTA2 uses port 47624 TCP/UDP and the port range 2300-2400 TCP/UDP."));
    displaychat(ChatColour::Black, QStringLiteral("If using an application firewall, you need to allow dplaysvr.exe, gta2.exe and Anywhere Lobby.exe"));
    displaychat(ChatColour::Black, QString());
}

void Lobby::Shutdown()
{
    try {
        storeSettingsAtShutdown();
        emit finished();
    } catch (const std::exception &e) {
        displaychat(ChatColour::Black, failureText(e));
        prompter().askYesNo(AppInfo::productName(), QStringLiteral("Are you sure you want to quit?"), [this](bool yes) {
            if (yes)
                emit finished();
        });
    }
}

void Lobby::storeSettingsAtShutdown()
{
    LobbySettingsStore &store = *m_settings;
    // 1. GTA2's network settings with the current join address; they store the folder, the lobby's folder and the country too.
    m_gta2->WriteGTA2NetworkSettings(m_state.joinAddress);
    // 3. The server rotation may have moved on.
    store.setProgramText(QStringLiteral("ServerNum"), QString::number(m_session->serverIndex));
    // 4. Sort state, then the window's own layout.
    store.setDisplayText(QStringLiteral("lvLB(0).SortKey"), QString::number(m_games->sortKey()));
    store.setDisplayText(QStringLiteral("lvLB(0).SortOrder"), QString::number(m_games->sortOrder() == Qt::DescendingOrder ? 1 : 0));
    store.setDisplayText(QStringLiteral("lvLB(1).SortKey"), QString::number(m_roster->sortKey()));
    store.setDisplayText(QStringLiteral("lvLB(1).SortOrder"), QString::number(m_roster->sortOrder() == Qt::DescendingOrder ? 1 : 0));
    if (m_layoutWriter)
        m_layoutWriter();
    // 5. The one-shot debug values of a single-player test.
    m_gta2->deleteDebugValues();
}

const QString &Lobby::gta2Language()
{
    if (!m_state.gta2Language) {
        const auto value = m_settings->registry().read(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\Option"),
                                                       QStringLiteral("Language"));
        m_state.gta2Language = value ? value->data.toString() : QString();
    }
    return *m_state.gta2Language;
}

// The settings load fills the record and the run-time values it owns; a failure skips its remaining steps.
void Lobby::loadSettingsRecord()
{
    SettingsLoader loader(*m_settings, *m_countries);
    try {
        const SettingsLoadResult result = loader.load(m_session->serverList, m_gta2->folder(), SettingsLoader::Gta2NameRead::WhenNoUsername);
        if (result.serverIndex)
            m_session->serverIndex = *result.serverIndex;
        m_session->ircPassword = result.ircPassword;
        if (result.gta2Folder)
            m_gta2->setFolder(*result.gta2Folder);
        if (result.gta2Name)
            m_gta2->setPlayerName(*result.gta2Name);
        if (result.countryCode)
            m_state.countryCode = *result.countryCode;
        m_controls.setCaption(AppInfo::captionWithNick(result.ircName));
    } catch (const std::exception &e) {
        displaychat(ChatColour::Red, QStringLiteral("error with settings form: ") + failureText(e) + QLatin1Char(' ')
                                         + QString::number(failureLine(e)));
    }
    m_chat.setTimestamps(m_settings->record().Timestamp != 0);
}
