#include "lobby_protocol.h"

#include "alerts.h"
#include "common/chat_colour.h"
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "core/lobby.h"
#include "game_announcement.h"
#include "games_list.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "lobby_version.h"
#include "platform/process_check.h"
#include "settings/lobby_settings_store.h"
#include "settings/session_setting.h"

#include <algorithm>

namespace {

const QString kNone = QStringLiteral("-");
// A password longer than this is cut before it is compared.
constexpr qsizetype kPasswordLength = 255;

bool isDottedAddress(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        if (!c.isDigit() && c != QLatin1Char('.'))
            return false;
    }
    return true;
}

} // namespace

// One incoming notice, split as the handlers need it.
struct LobbyProtocol::Notice {
    QString sender;
    QString host;
    QString text;
    bool toUser = false;
    bool toChannel = false;
};

LobbyProtocol::LobbyProtocol(Lobby &lobby)
    : pinger(HostPinger::createDefault())
    , resolver(HostNameResolver::createDefault())
    , m_lobby(lobby)
{
}

void LobbyProtocol::HandleLobbyNotice(const QString &sender, const QString &host, const QString &params)
{
    Notice notice;
    notice.sender = sender;
    notice.host = host;
    // The lobby text is the trailing parameter: all of it after a colon, otherwise its first word.
    const qsizetype blank = params.indexOf(QLatin1Char(' '));
    const QString target = blank < 0 ? params : params.left(blank);
    const QString after = blank < 0 ? QString() : params.mid(blank + 1);
    if (after.startsWith(QLatin1Char(':')))
        notice.text = after.mid(1);
    else
        notice.text = after.section(QLatin1Char(' '), 0, 0);
    const IrcSession &session = m_lobby.session();
    notice.toUser = target.compare(session.currentNick, Qt::CaseInsensitive) == 0;
    notice.toChannel = target.compare(session.channelName, Qt::CaseInsensitive) == 0;
    const QString &text = notice.text;

    if (text.startsWith(QLatin1String("LB"))) {
        gameAnnouncement(notice);
        return;
    }
    if (notice.toUser && text.startsWith(QLatin1String("P="))) {
        password(notice);
        return;
    }
    if (notice.toUser && text.endsWith(QLatin1Char('J'))) {
        joinRequest(notice);
        return;
    }
    if (notice.toUser && text.endsWith(QLatin1String("JR"))) {
        joinRequest(notice);
        return;
    }
    if (text == QLatin1String("C")) {
        gameClosed(notice);
    } else if (text.startsWith(QLatin1Char('S'))) {
        status(notice);
        return;
    }
    if (pendingJoin.active() && sender == pendingJoin.hostNick && pendingJoinStep(notice))
        return;
    if (notice.toChannel && text.startsWith(QLatin1Char('D')))
        country(notice);
}

// --- every lobby ----------------------------------------------------------------------------------

void LobbyProtocol::gameAnnouncement(const Notice &notice)
{
    Roster &roster = m_lobby.roster();
    roster.setStatus(notice.sender, QStringLiteral("hosting"));
    const GameAnnouncement game = GameAnnouncement::read(notice.sender, notice.text, m_lobby.countries());
    m_lobby.alerts().AlertGameAnnounced(notice.sender, game.countryCode);
    const bool later = hostPingGoesOut(notice);
    GamesList &games = m_lobby.games();
    // While the look-up and ping are out, a listed host keeps its last figure, as it did when they made
    // the lobby wait: the cell changes once, when the answer comes. A new row shows "-" until then.
    QString ping = kNone;
    const int row = games.FindGameRow(notice.sender);
    if (later && row >= 0)
        ping = games.at(row).ping;
    roster.setHidden(notice.sender, ping);
    if (games.UpsertGameEntry(game, ping))
        m_lobby.displaychat(ChatColour::Olive, notice.sender + QStringLiteral(" hosted ") + game.mapDescription);
    games.ResortList();
    if (later)
        startHostPing(notice.sender, notice.host);
    else
        m_hostPings.remove(notice.sender); // this announcement's "-" stands; an older answer must not replace it
}

// Whether the announcement's ping text comes later, from a look-up and a ping; otherwise it is "-".
bool LobbyProtocol::hostPingGoesOut(const Notice &notice)
{
    if (!m_lobby.settings().record().PingHost)
        return false;
    // A host known by name is looked up first; whether GTA2 runs is asked when its address comes.
    if (!isDottedAddress(notice.host) || !m_lobby.processCheck().IsCheckProcess(QStringLiteral("gta2.exe")))
        return true;
    m_lobby.alerts().AlertHostPing(kNone);
    return false;
}

void LobbyProtocol::startHostPing(const QString &nick, const QString &host)
{
    if (!m_watchingRows) {
        GamesList &games = m_lobby.games();
        QObject::connect(&games, &GamesList::rowsRemoved, &m_rowWatch, [this] { forgetStalePings(); });
        QObject::connect(&games, &GamesList::modelReset, &m_rowWatch, [this] { forgetStalePings(); });
        // A rename changes the row's host cell.
        QObject::connect(&games, &GamesList::dataChanged, &m_rowWatch, [this] { forgetStalePings(); });
        m_watchingRows = true;
    }
    const quint64 request = ++m_lastHostPing;
    m_hostPings.insert(nick, request);
    if (isDottedAddress(host)) {
        pingHost(nick, request, host);
        return;
    }
    if (!resolver) {
        hostResolved(nick, request, host, {});
        return;
    }
    resolver->resolve(host, [this, nick, request, host](const QString &address) { hostResolved(nick, request, host, address); });
}

bool LobbyProtocol::hostPingCurrent(const QString &nick, quint64 request) const
{
    return m_hostPings.value(nick) == request && m_lobby.games().FindGameRow(nick) >= 0;
}

// A look-up's answer goes the way of a ping's: one for a row that went away, was renamed or was
// announced again meanwhile touches nothing, not even the chat.
void LobbyProtocol::hostResolved(const QString &nick, quint64 request, const QString &host, const QString &address)
{
    if (!hostPingCurrent(nick, request))
        return;
    try {
        if (address.isEmpty()) {
            m_lobby.displaychat(ChatColour::Red, QStringLiteral("Unable to resolve ") + nick + QStringLiteral("'s host (") + host
                                                     + QStringLiteral(") to an IP.  Your ISP DNS server could be slow or the hostname is invalid."));
            hostPingAnswered(nick, request, kNone);
        } else if (m_lobby.processCheck().IsCheckProcess(QStringLiteral("gta2.exe"))) {
            // GTA2's own traffic would make the figure meaningless.
            hostPingAnswered(nick, request, kNone);
        } else {
            pingHost(nick, request, address);
        }
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Error while showing a host's ping: ") + failureText(e);
        m_lobby.displaychat(ChatColour::Red, text);
        m_lobby.session().ErrorReport(text);
    }
}

void LobbyProtocol::pingHost(const QString &nick, quint64 request, const QString &address)
{
    if (!pinger) {
        hostPingAnswered(nick, request, kNone);
        return;
    }
    pinger->ping(address, [this, nick, request](const QString &ping) { hostPingAnswered(nick, request, ping); });
}

// A row that left the list, or no longer carries the nick its ping was for, takes no answer: the nick
// may come back as another host's row (a rename, or a new game after a close).
void LobbyProtocol::forgetStalePings()
{
    const GamesList &games = m_lobby.games();
    for (auto it = m_hostPings.begin(); it != m_hostPings.end();) {
        if (games.FindGameRow(it.key()) < 0)
            it = m_hostPings.erase(it);
        else
            ++it;
    }
}

void LobbyProtocol::hostPingAnswered(const QString &nick, quint64 request, QString ping)
{
    if (m_hostPings.value(nick) != request)
        return;
    m_hostPings.remove(nick);
    GamesList &games = m_lobby.games();
    const int row = games.FindGameRow(nick);
    if (row < 0)
        return;
    // Runs from the event loop, not inside a line's handling: it owns its failures.
    int step = 1;
    try {
        if (ping.isEmpty() || ping == QLatin1String("0"))
            ping = kNone;
        m_lobby.alerts().AlertHostPing(ping);
        step = 2;
        m_lobby.roster().setHidden(nick, ping);
        step = 3;
        GameEntry entry = games.at(row);
        entry.ping = ping;
        games.UpsertGameEntry(entry);
        games.ResortList();
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Error while showing a host's ping: ") + failureText(e);
        m_lobby.displaychat(ChatColour::Red, text);
        m_lobby.session().ErrorReport(text + QStringLiteral(" Line: ") + QString::number(step));
    }
}

void LobbyProtocol::gameClosed(const Notice &notice)
{
    m_lobby.games().RemoveGameEntry(notice.sender);
    m_lobby.roster().setStatus(notice.sender, kNone);
}

void LobbyProtocol::status(const Notice &notice)
{
    const QString &text = notice.text;
    QString cell;
    if (text.startsWith(QLatin1String("SA")))
        cell = QStringLiteral("away");
    else if (text == QLatin1String("S"))
        cell = kNone;
    else if (text == QLatin1String("SG"))
        cell = QStringLiteral("in game");
    else if (text == QLatin1String("SGTA2") || text == QLatin1String("S2"))
        cell = QStringLiteral("GTA2");
    else
        return;
    m_lobby.roster().setStatus(notice.sender, cell);
}

void LobbyProtocol::country(const Notice &notice)
{
    const QString code = notice.text.mid(1, 2);
    Roster &roster = m_lobby.roster();
    roster.setCountry(notice.sender, code);
    roster.ResortList();
    m_lobby.alerts().AlertPlayerLocated(notice.sender, code);
}

// --- host side ------------------------------------------------------------------------------------

void LobbyProtocol::password(const Notice &notice)
{
    if (!hostedGame.gameAnnounced())
        return;
    m_lobby.alerts().AlertJoinAttempt();
    const QString candidate = notice.text.mid(2, kPasswordLength);
    IrcSession &session = m_lobby.session();
    if (candidate == hostedGame.password) {
        m_lobby.displaychat(ChatColour::Lime, notice.sender + QStringLiteral(" was granted access"));
        hostedGame.grantedNicks.insert(notice.sender);
        session.send(QStringLiteral("NOTICE ") + notice.sender + QStringLiteral(" Y"));
    } else {
        m_lobby.displaychat(ChatColour::Red, notice.sender + QStringLiteral(" was denied access"));
        session.send(QStringLiteral("NOTICE ") + notice.sender + QStringLiteral(" N"));
    }
}

void LobbyProtocol::joinRequest(const Notice &notice)
{
    if (!hostedGame.gameAnnounced())
        return;
    const QString &nick = notice.sender;
    const QString &text = notice.text;
    IrcSession &session = m_lobby.session();
    const QString refusal = QStringLiteral("NOTICE ") + nick + QStringLiteral(" N");
    const QString router = text.endsWith(QLatin1String("JR")) ? QStringLiteral("router") : QString();
    const QString version = text.left(text.indexOf(QLatin1Char('J')));

    if (hostedGame.locked == QLatin1String("Y") && !hostedGame.grantedNicks.contains(nick)) {
        m_lobby.displaychat(ChatColour::Red, nick + QStringLiteral(" was denied access"));
        session.send(refusal);
        return;
    }
    if (!version.isEmpty() && version.compare(LobbyVersion::oldestAccepted()) < 0) {
        m_lobby.displaychat(ChatColour::Olive, nick + QStringLiteral(" needs to update Anywhere Lobby.  Access to your game was denied."));
        session.send(refusal);
        return;
    }
    const QString helpSite = sessionSetting(m_lobby.settings(), SessionSetting::HelpSite);
    const auto sendComment = [&] {
        if (hostedGame.comment != kNone)
            session.send(QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :Game comments: ") + hostedGame.comment);
    };
    if (!version.isEmpty()) {
        m_lobby.alerts().AlertJoinAttempt();
        m_lobby.displaychat(ChatColour::Olive, nick + QStringLiteral(" ( ") + version + QLatin1Char(' ') + router
                                                   + QStringLiteral(") is trying to join your game (if they can't join, check ") + helpSite
                                                   + QStringLiteral("/gta2/network-help, all players need those ports open)"));
        sendComment();
        session.send(QStringLiteral("NOTICE ") + nick + QStringLiteral(" :") + hostedGame.hamachiPassword + QStringLiteral("AG"));
        return;
    }
    // A lobby that sends no version cannot take a grant.
    m_lobby.displaychat(ChatColour::Olive, nick + QStringLiteral(" ( ") + LobbyVersion::unversioned() + QLatin1Char(' ') + router
                                               + QStringLiteral(") is trying to join your game (all players need to open the ports listed here: ")
                                               + helpSite + QStringLiteral("/gta2/network-help )"));
    sendComment();
    m_lobby.displaychat(ChatColour::Olive, nick + QStringLiteral(" is using an old version of Anywhere Lobby.  Some LB features will be ignored."));
    m_lobby.alerts().AlertJoinAttempt();
}

QString LobbyProtocol::BuildAnnouncementLine(const QString &target) const
{
    const QString country = m_lobby.state().countryCode.isEmpty() ? QStringLiteral("--") : m_lobby.state().countryCode;
    return QStringLiteral("NOTICE ") + target + QStringLiteral(" :LB") + m_lobby.gta2().versionCode() + country + m_lobby.state().routerFlag()
           + hostedGame.locked + QLatin1Char(' ') + hostedGame.mmpFile + hostedGame.mapDescription + QLatin1Char('/') + LobbyVersion::text()
           + QLatin1Char('/') + hostedGame.hamachiNetwork + QLatin1Char('/') + hostedGame.comment + QLatin1Char('/');
}

void LobbyProtocol::AdvertiseHostedGame()
{
    IrcSession &session = m_lobby.session();
    int step = 1;
    try {
        m_lobby.controls().setCreateGameEnabled(false);
        step = 2;
        const CountryTable &countries = m_lobby.countries();
        const QString &code = m_lobby.state().countryCode;
        const int countryRow = code.isEmpty() ? 0 : std::max(0, countries.rowForCode(code));
        GameEntry own;
        own.host = session.currentNick;
        own.flagPicture = countryRow + 1;
        own.locked = hostedGame.locked == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
        own.version = m_lobby.gta2().versionLabel();
        own.ping = kNone;
        own.country = countries.text(countryRow);
        own.mapDescription = hostedGame.mapDescription;
        own.mmpFile = hostedGame.mmpFile;
        own.hamachi = hostedGame.hamachiNetwork;
        own.comment = hostedGame.comment;
        own.lobbyVersion = LobbyVersion::text();
        // Updated in place or appended; the list keeps its order until the next sort.
        m_lobby.games().UpsertGameEntry(own);
        step = 3;
        Roster &roster = m_lobby.roster();
        if (roster.entry(session.currentNick)) {
            roster.setStatus(session.currentNick, QStringLiteral("hosting"));
            session.userStatus = QStringLiteral("hosting");
        }
        step = 4;
        hostedGame.setGameAnnounced(true);
        step = 5;
        session.send(BuildAnnouncementLine(session.channelName));
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Error during advertise hosted game: ") + failureText(e);
        m_lobby.displaychat(ChatColour::Red, text);
        session.ErrorReport(text + QStringLiteral(" Line: ") + QString::number(step));
    }
}

void LobbyProtocol::RemovePlayersGameFromList()
{
    IrcSession &session = m_lobby.session();
    m_lobby.controls().setCreateGameEnabled(false);
    m_lobby.games().RemoveGameEntry(session.currentNick);
    hostedGame.setGameAnnounced(false);
    session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :C"));
    session.userStatus.clear();
    m_lobby.roster().setStatus(session.currentNick, kNone);
}

// --- guest side -----------------------------------------------------------------------------------

void LobbyProtocol::SendJoinRequest(const QString &hostNick)
{
    const QString router = m_lobby.state().behindRouter ? QStringLiteral("R") : QString();
    m_lobby.session().send(QStringLiteral("NOTICE ") + hostNick + QStringLiteral(" :") + LobbyVersion::text() + QLatin1Char('J') + router);
    pendingJoin.hostNick = hostNick;
    pendingJoin.phase = PendingJoin::Phase::AwaitingGrant;
}

void LobbyProtocol::SendPassword(const QString &hostNick, const QString &password)
{
    m_lobby.session().send(QStringLiteral("NOTICE ") + hostNick + QStringLiteral(" P=") + password);
    pendingJoin.hostNick = hostNick;
    pendingJoin.phase = PendingJoin::Phase::AwaitingVerdict;
}

// Returns true when the notice is done with; false lets the country test run.
bool LobbyProtocol::pendingJoinStep(const Notice &notice)
{
    const QString host = pendingJoin.hostNick;
    const QString &text = notice.text;
    if (pendingJoin.phase == PendingJoin::Phase::AwaitingGrant) {
        if (text.endsWith(QLatin1String("AG"))) {
            pendingJoin.clear();
            joinHamachiPassword = text.left(text.size() - 2);
            m_lobby.displaychat(ChatColour::Olive, host + QStringLiteral(" is waiting for your client to join"));
            StartJoinLookup(host);
        } else if (text == QLatin1String("N")) {
            m_lobby.displaychat(ChatColour::Red, QStringLiteral("You need a newer version of Anywhere Lobby to join ") + host + QStringLiteral("'s game."));
        }
        return true;
    }
    pendingJoin.clear();
    if (notice.toUser && text.startsWith(QLatin1Char('Y'))) {
        m_lobby.displaychat(ChatColour::Lime, host + QStringLiteral(" - Access granted"));
        if (m_lobby.games().count() == 0)
            m_lobby.displaychat(ChatColour::Olive, QStringLiteral("No games in list.  Join was aborted."));
        else
            SendJoinRequest(host);
        return true;
    }
    if (notice.toUser && text.startsWith(QLatin1Char('N'))) {
        m_lobby.displaychat(ChatColour::Red, host + QStringLiteral(" - incorrect password"));
        return true;
    }
    return false;
}

void LobbyProtocol::StartJoinLookup(const QString &hostNick)
{
    m_lobby.displaychat(ChatColour::Olive, QStringLiteral("Trying to join ") + hostNick);
    joinWhoPending = true;
    m_lobby.session().send(QStringLiteral("WHO ") + hostNick);
}

void LobbyProtocol::ContinueJoin(const QString &address)
{
    m_lobby.state().joinAddress = address;
    if (joinLauncher)
        joinLauncher(address);
}
