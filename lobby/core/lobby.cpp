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
#include "platform/process_check.h"
#include "protocol/alerts.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"

Lobby::Lobby(LobbyEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_countries(std::make_unique<CountryTable>())
{
    Q_ASSERT(m_environment.prompter);
    m_processCheck = m_environment.processCheck ? std::move(m_environment.processCheck) : ProcessCheck::createDefault();
    m_settings = std::make_unique<LobbySettingsStore>(m_environment.settingsFolder, nullptr, nullptr,
                                                      [this](ChatColour colour, const QString &text) { displaychat(colour, text); });
    m_gta2 = std::make_unique<Gta2Install>(*this);
    m_session = std::make_unique<IrcSession>(*this);
    m_roster = std::make_unique<Roster>(*m_countries);
    m_games = std::make_unique<GamesList>();
    m_alerts = std::make_unique<Alerts>(*this);
    m_protocol = std::make_unique<LobbyProtocol>(*this);
    m_dispatcher = std::make_unique<Dispatcher>(*this);
    m_commands = std::make_unique<ChatCommands>(*this);
    m_status = std::make_unique<StatusMonitor>(*this);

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
