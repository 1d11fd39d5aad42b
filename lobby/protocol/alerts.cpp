/*
 * Turns lobby events into sounds, tray tips, flash requests and chat lines. Each event method
 * reads the settings record afresh, tests the switches of its own alert kind and muted(), and then
 * hands over to playAlertSound(), startFlashing() or setTrayTip(). The tray icon is reached
 * through signals alone, so the only state kept here is the current tip and whether flashing was
 * asked for. The collaborators are held by reference and must outlive this object.
 */
#include "alerts.h"

#include "common/chat_sink.h"
#include "common/country_table.h"
#include "common/window_state.h"
#include "irc/irc_session.h"
#include "protocol/alert_sound_player.h"
#include "settings/lobby_settings_store.h"

namespace {

// The leading number of a text, 0 when it does not start with one ("150ms" is 150, "-" is 0).
double leadingNumber(const QString &text)
{
    // Takes an optional sign, then digits with at most one point, and converts just that part:
    // "12.5.3" stops at the second point and gives 12.5. A lone sign or an empty text fails the
    // conversion and becomes 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < trimmed.size() && (trimmed.at(end).isDigit() || (!point && trimmed.at(end) == QLatin1Char('.')))) {
        point = point || trimmed.at(end) == QLatin1Char('.');
        ++end;
    }
    bool ok = false;
    const double value = trimmed.left(end).toDouble(&ok);
    return ok ? value : 0.0;
}

QString lastTwo(const QString &text)
{
    // Works for a bare code as well as for a country row: "NL" and "Netherlands - NL" both give
    // "NL".
    return text.right(2);
}

constexpr qsizetype kTipLength = 63;

} // namespace

Alerts::Alerts(LobbySettingsStore &settings, const IrcSession &session, const WindowState &window, const CountryTable &countries,
               ChatSink &chat, AlertSoundPlayer &player)
    : m_settings(settings)
    , m_session(session)
    , m_window(window)
    , m_countries(countries)
    , m_chat(chat)
    , m_player(player)
{
}

Alerts::~Alerts() = default;

bool Alerts::muted() const
{
    // Silences sounds only: tips, flashing and chat lines do not ask for it.
    return m_settings.record().alertSoundMuted && m_session.userStatus() == QLatin1String("2");
}

void Alerts::alertGameAnnounced(const QString &nick, const QString &code)
{
    const LobbySettings &settings = m_settings.record();
    // A code that finds no row, or row 0, raises no alert.
    if (m_countries.rowForCode(code, 1) < 1)
        return;
    const struct {
        QString location;
        const AlertRow &alert;
    } locations[] = {{locationText(settings.location1Code), settings.alert(AlertKind::Location1)},
                     {locationText(settings.location2Code), settings.alert(AlertKind::Location2)}};
    for (const auto &location : locations) {
        // The comparison respects case, and an unset location is skipped, so an empty code cannot
        // match it.
        if (location.location.isEmpty() || code != lastTwo(location.location) || muted())
            continue;
        if (location.alert.soundOn)
            playAlertSound(location.alert.soundFile);
        if (!m_window.isActive() && location.alert.flash)
            startFlashing(QStringLiteral("Anywhere Lobby, ") + nick + QStringLiteral(" has hosted ( ") + location.location + QStringLiteral(" )"));
    }
}

void Alerts::alertPlayerLocated(const QString &nick, const QString &code)
{
    const LobbySettings &settings = m_settings.record();
    const bool away = m_window.isMinimized() || !m_window.isActive();
    const auto joined = [&nick](const QString &location) -> QString {
        return QStringLiteral("Anywhere Lobby, ") + nick + QStringLiteral(" has joined ( ") + location + QStringLiteral(" )");
    };
    const auto located = [this, &nick](const QString &location) {
        m_chat.show(ChatColour::Green, nick + QStringLiteral(" is located in ") + location);
    };

    const QString location1 = locationText(settings.location1Code);
    const QString location2 = locationText(settings.location2Code);
    // The two locations are tested independently: when both name the same country, the chat line
    // appears twice and the later sound replaces the earlier one.
    if (!location1.isEmpty() && code == lastTwo(location1)) {
        located(location1);
        if (away) {
            if (settings.alert(AlertKind::Location1).flash)
                setTrayTip(joined(location1));
            if (settings.alert(AlertKind::Location1).soundOn && !muted())
                playAlertSound(settings.alert(AlertKind::Location1).soundFile);
        }
    }
    if (!location2.isEmpty() && code == lastTwo(location2)) {
        located(location2);
        if (away && settings.alert(AlertKind::Location2).soundOn && !muted())
            playAlertSound(settings.alert(AlertKind::Location2).soundFile);
        if (settings.alert(AlertKind::Location2).flash && !m_window.isVisible())
            startFlashing(joined(location2));
    }
}

// The record keeps a location as its country code; the alerts show the country's row ("Netherlands - NL").
QString Alerts::locationText(const QString &location) const
{
    if (location.isEmpty())
        return {};
    // A code without a row is shown as it was stored.
    const int row = m_countries.rowForCode(lastTwo(location), 0);
    return row >= 0 ? m_countries.text(row) : location;
}

void Alerts::alertJoinAttempt()
{
    const LobbySettings &settings = m_settings.record();
    if (settings.alert(AlertKind::Join).soundOn && !muted())
        playAlertSound(settings.alert(AlertKind::Join).soundFile);
}

void Alerts::alertHostPing(const QString &ping)
{
    const LobbySettings &settings = m_settings.record();
    const double measured = ping == QLatin1String("0") ? 0.0 : leadingNumber(ping);
    // Sounds for a ping at or under the limit: with a limit of "150ms", a ping of "80" plays and
    // "200" does not. A ping that reads as 0, such as "-", counts as not measured.
    if (measured == 0.0 || leadingNumber(settings.pingLimit) < measured)
        return;
    if (!muted() && settings.alert(AlertKind::Ping).soundOn)
        playAlertSound(settings.alert(AlertKind::Ping).soundFile);
}

void Alerts::alertChatMessage(const QString &text)
{
    const LobbySettings &settings = m_settings.record();
    if (!settings.alert(AlertKind::WordAlert).soundOn || muted())
        return;
    if (text.toUpper().contains(settings.wordAlert.toUpper()))
        playAlertSound(settings.alert(AlertKind::WordAlert).soundFile);
}

void Alerts::alertPrivateMessage()
{
    const LobbySettings &settings = m_settings.record();
    if (!muted() && settings.alert(AlertKind::Privmsg).soundOn)
        playAlertSound(settings.alert(AlertKind::Privmsg).soundFile);
}

void Alerts::playAlertSound(const QString &path)
{
    // A sound that cannot be played is not reported.
    m_player.play(path);
}

void Alerts::startFlashing(const QString &tip)
{
    // Tip and flag are set before the signal, so a slot that reads them back sees the new state. A
    // second alert while flashing emits again.
    setTrayTip(tip);
    m_flashing = true;
    emit flashingRequested();
}

void Alerts::stopFlashing()
{
    // Makes repeated calls harmless: flashingStopped goes out once per flashing period.
    if (!m_flashing)
        return;
    m_flashing = false;
    emit flashingStopped();
}

void Alerts::setTrayTip(const QString &tip)
{
    // Listeners get the shortened text, the same one trayTip() returns.
    m_trayTip = tip.left(kTipLength);
    emit trayTipChanged(m_trayTip);
}

void Alerts::setBeep(std::function<void()> beep)
{
    m_player.setBeep(std::move(beep));
}
