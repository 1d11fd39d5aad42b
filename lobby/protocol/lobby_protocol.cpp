/*
 * Speaks the lobby's notice texts over an IRC session, both as the host of a game and as a guest
 * joining one. handleNotice splits an incoming notice and routes it by its text; announcements,
 * closings and statuses end up in the games list and the roster. A guest's join runs from request
 * to grant to a WHO for the address, with a password and its verdict first for a locked game, and
 * one timer covers these waits. Look-ups and pings answer through callbacks, so each carries a
 * request number that tells whether its answer is still wanted.
 */
#include "lobby_protocol.h"

#include "alerts.h"
#include "common/chat_sink.h"
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "common/local_player.h"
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

LobbyProtocol::LobbyProtocol(Channel channel, Alerts &alerts, ChatSink &chat, UserSide user, HostLookups lookups, QObject *parent)
    : QObject(parent)
    , m_session(channel.session)
    , m_roster(channel.roster)
    , m_games(channel.games)
    , m_alerts(alerts)
    , m_chat(chat)
    , m_settings(user.settings)
    , m_player(user.player)
    , m_processCheck(user.processCheck)
    , m_countries(channel.countries)
    , m_gta2(user.gta2)
    , m_pinger(lookups.pinger)
    , m_resolver(lookups.resolver)
{
    // One shot per wait: sendJoinRequest, sendPassword and startJoinLookup each start it again,
    // which gives each of these steps the full interval.
    m_joinWait.setSingleShot(true);
    m_joinWait.setInterval(kJoinAnswerMs);
    QObject::connect(&m_joinWait, &QTimer::timeout, &m_rowWatch, [this] { joinWaitEnded(); });
}

void LobbyProtocol::onPlayerJoined(const QString &nick)
{
    // A newcomer did not hear the channel's announcement, so a hosted game is announced again to
    // that nick alone.
    if (!m_hostedGame.gameAnnounced())
        return;
    const QString announcement = announcementLine(nick);
    if (!announcement.isEmpty())
        m_session.sendAnswer(LineSender::Answer::Announcement, nick, announcement);
}

void LobbyProtocol::onLobbyUserListed(const QString &nick, const QString &host, const QString &countryCode)
{
    // Another lobby user's reply (the channel's WHO at a sign-in, say) is no address to join.
    if (m_joinLookupNick.isEmpty() || nick.compare(m_joinLookupNick, Qt::CaseInsensitive) != 0) {
        m_roster.setCountryFromWho(nick, countryCode);
        return;
    }
    // The look-up is closed before the launch; otherwise the timer could still report a missing
    // address, and the end of the WHO could report that the host left.
    endJoin();
    QString address = host;
    if (address == m_session.externalHost()) {
        m_chat.show(ChatColour::Red, QStringLiteral("This player has the same external host name as you.  GTA2 will do a LAN search "
                                                    "for their game instead of connecting to their external IP."));
        address.clear();
    }
    continueJoin(address);
}

void LobbyProtocol::onWhoEnded(const QString &target)
{
    // A WHO that found the host has already cleared the look-up nick in onLobbyUserListed, so a
    // nick still set here means the list ended without the host.
    if (!m_joinLookupNick.isEmpty() && target.compare(m_joinLookupNick, Qt::CaseInsensitive) == 0)
        abandonJoin(m_joinLookupNick + QStringLiteral(" left before you could join."));
}

void LobbyProtocol::onPlayerLeft(const QString &nick)
{
    if (joiningHost().compare(nick, Qt::CaseInsensitive) == 0)
        abandonJoin(joiningHost() + QStringLiteral(" left before you could join."));
}

void LobbyProtocol::onSignedOut()
{
    if (!joiningHost().isEmpty())
        abandonJoin(QStringLiteral("You were signed out before you could join ") + joiningHost() + QStringLiteral("'s game."));
    // The map, password and comment stay in m_hostedGame, so advertiseHostedGame can announce the
    // same game later; only the flag and the grants go.
    m_hostedGame.setGameAnnounced(false);
}

void LobbyProtocol::handleNotice(const QString &sender, const QString &host, const QString &params)
{
    Notice notice;
    notice.sender = sender;
    notice.host = host;
    // The lobby text is the trailing parameter: all of it after a colon, otherwise its first word.
    const qsizetype blank = params.indexOf(QLatin1Char(' '));
    // For "Bob :LBa b" the blank is at 3, the target is "Bob" and the text is "LBa b"; "Bob LBa b"
    // would leave just "LBa", and "Bob" alone an empty text.
    const QString target = blank < 0 ? params : params.left(blank);
    const QString after = blank < 0 ? QString() : params.mid(blank + 1);
    if (after.startsWith(QLatin1Char(':')))
        notice.text = after.mid(1);
    else
        notice.text = after.section(QLatin1Char(' '), 0, 0);
    notice.toUser = target.compare(m_session.currentNick(), Qt::CaseInsensitive) == 0;
    notice.toChannel = target.compare(m_session.channelName(), Qt::CaseInsensitive) == 0;
    const QString &text = notice.text;

    if (text.startsWith(QLatin1String("LB"))) {
        gameAnnouncement(notice);
        return;
    }
    // The order counts here: "P=XJ" also has the ending of a join request, so the password test
    // has to come first.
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
    // A close does not return: when it comes from the host being joined it goes on to the pending
    // join below, where it ends a wait for a password verdict.
    if (text == QLatin1String("C")) {
        gameClosed(notice);
    } else if (text.startsWith(QLatin1Char('S'))) {
        status(notice);
        return;
    }
    if (m_pendingJoin.active() && sender == m_pendingJoin.hostNick && pendingJoinStep(notice))
        return;
    if (notice.toChannel && text.startsWith(QLatin1Char('D')))
        country(notice);
}

// --- every lobby ----------------------------------------------------------------------------------

void LobbyProtocol::gameAnnouncement(const Notice &notice)
{
    m_roster.setStatus(notice.sender, QStringLiteral("hosting"));
    const GameAnnouncement game = GameAnnouncement::read(notice.sender, notice.text, m_countries);
    m_alerts.alertGameAnnounced(notice.sender, game.countryCode);
    // Asked before the row is written, because the answer decides which ping text the row gets.
    const bool later = hostPingGoesOut(notice);
    // While the look-up and ping are out, a listed host keeps its last figure, as it did when they made
    // the lobby wait: the cell changes once, when the answer comes. A new row shows "-" until then.
    QString ping = kNone;
    const int row = m_games.rowOf(notice.sender);
    if (later && row >= 0)
        ping = m_games.at(row).ping;
    m_roster.setHidden(notice.sender, ping);
    if (m_games.upsertGame(game, ping))
        m_chat.show(ChatColour::Olive, notice.sender + QStringLiteral(" hosted ") + game.mapDescription);
    m_games.resort();
    // The row has to be in the list before the ping starts, as an answer for a nick without a row
    // is dropped.
    if (later)
        startHostPing(notice.sender, notice.host);
    else
        m_hostPings.remove(notice.sender); // this announcement's "-" stands; an older answer must not replace it
}

// Whether the announcement's ping text comes later, from a look-up and a ping; otherwise it is "-".
bool LobbyProtocol::hostPingGoesOut(const Notice &notice)
{
    if (!m_settings.record().pingHostEnabled)
        return false;
    // A host known by name is looked up first; whether GTA2 runs is asked when its address comes.
    if (!isDottedAddress(notice.host) || !m_processCheck.isRunning(QStringLiteral("gta2.exe")))
        return true;
    // With a numeric address and GTA2 running no ping goes out, so "-" is final and the alert
    // comes now instead of from hostPingAnswered.
    m_alerts.alertHostPing(kNone);
    return false;
}

void LobbyProtocol::startHostPing(const QString &nick, const QString &host)
{
    // Connected once, at the first ping. With m_rowWatch as the context, the connections end when
    // it is destroyed.
    if (!m_watchingRows) {
            QObject::connect(&m_games, &GamesList::rowsRemoved, &m_rowWatch, [this] { forgetStalePings(); });
        QObject::connect(&m_games, &GamesList::modelReset, &m_rowWatch, [this] { forgetStalePings(); });
        // A rename changes the row's host cell.
        QObject::connect(&m_games, &GamesList::dataChanged, &m_rowWatch, [this] { forgetStalePings(); });
        m_watchingRows = true;
    }
    // A newer number for the same nick replaces the older one, so an answer to request 4 is
    // dropped once 5 is stored. The entry is stored before the resolver or the pinger is called,
    // so that even an immediate answer finds it.
    const quint64 request = ++m_lastHostPing;
    m_hostPings.insert(nick, request);
    if (isDottedAddress(host)) {
        pingHost(nick, request, host);
        return;
    }
    m_resolver.resolve(host, [this, nick, request, host](const QString &address) { hostResolved(nick, request, host, address); });
}

bool LobbyProtocol::hostPingCurrent(const QString &nick, quint64 request) const
{
    return m_hostPings.value(nick) == request && m_games.rowOf(nick) >= 0;
}

// A look-up's answer goes the way of a ping's: one for a row that went away, was renamed or was
// announced again meanwhile touches nothing, not even the chat.
void LobbyProtocol::hostResolved(const QString &nick, quint64 request, const QString &host, const QString &address)
{
    if (!hostPingCurrent(nick, request))
        return;
    try {
        if (address.isEmpty()) {
            m_chat.show(ChatColour::Red, QStringLiteral("Unable to resolve ") + nick + QStringLiteral("'s host (") + host
                        + QStringLiteral(") to an IP.  Your ISP DNS server could be slow or the hostname is invalid."));
            hostPingAnswered(nick, request, kNone);
        } else if (m_processCheck.isRunning(QStringLiteral("gta2.exe"))) {
            // GTA2's own traffic would make the figure meaningless.
            hostPingAnswered(nick, request, kNone);
        } else {
            // The request number travels on unchanged, so the ping's answer is still held against
            // the same announcement.
            pingHost(nick, request, address);
        }
    } catch (const std::exception &e) {
        const QString text = failureMessage(QStringLiteral("Error while showing a host's ping: %1"), e);
        m_chat.show(ChatColour::Red, text);
        m_session.reportError(text);
    }
}

void LobbyProtocol::pingHost(const QString &nick, quint64 request, const QString &address)
{
    m_pinger.ping(address, [this, nick, request](const QString &ping) { hostPingAnswered(nick, request, ping); });
}

// A row that left the list, or no longer carries the nick its ping was for, takes no answer: the nick
// may come back as another host's row (a rename, or a new game after a close).
void LobbyProtocol::forgetStalePings()
{
    // erase returns the next entry, so the loop steps forward by itself only when it keeps one.
    for (auto it = m_hostPings.begin(); it != m_hostPings.end();) {
        if (m_games.rowOf(it.key()) < 0)
            it = m_hostPings.erase(it);
        else
            ++it;
    }
}

void LobbyProtocol::hostPingAnswered(const QString &nick, quint64 request, QString ping)
{
    if (m_hostPings.value(nick) != request)
        return;
    // The request is used up here, also when the row is gone or the update below throws, so a
    // second answer with the same number is ignored.
    m_hostPings.remove(nick);
    const int row = m_games.rowOf(nick);
    if (row < 0)
        return;
    // Runs from the event loop, not inside a line's handling: it owns its failures.
    try {
        // An empty text or "0" is no figure and becomes "-"; "35" stays as it is.
        if (ping.isEmpty() || ping == QLatin1String("0"))
            ping = kNone;
        m_alerts.alertHostPing(ping);
        m_roster.setHidden(nick, ping);
        // The list gives out its entries as const, so a copy is changed and handed back through
        // upsertGame.
        GameEntry entry = m_games.at(row);
        entry.ping = ping;
        m_games.upsertGame(entry);
        m_games.resort();
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Red, failureMessage(QStringLiteral("Error while showing a host's ping: %1"), e));
        m_session.reportError(failureMessage(QStringLiteral("Error while showing a host's ping: %1 Line: %2"), e));
    }
}

void LobbyProtocol::gameClosed(const Notice &notice)
{
    m_games.removeGame(notice.sender);
    m_roster.setStatus(notice.sender, kNone);
}

void LobbyProtocol::status(const Notice &notice)
{
    const QString &text = notice.text;
    QString cell;
    // Away is a prefix test, so text after "SA" is accepted; the other states have to match
    // exactly. An unknown text such as "SX" leaves the roster unchanged.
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
    m_roster.setStatus(notice.sender, cell);
}

void LobbyProtocol::country(const Notice &notice)
{
    // "DUS" gives "US"; a longer text is cut to the two characters after the D, and a bare "D"
    // gives an empty code.
    const QString code = notice.text.mid(1, 2);
    m_roster.setCountry(notice.sender, code);
    m_roster.resort();
    m_alerts.alertPlayerLocated(notice.sender, code);
}

// --- host side ------------------------------------------------------------------------------------

void LobbyProtocol::password(const Notice &notice)
{
    if (!m_hostedGame.gameAnnounced())
        return;
    m_alerts.alertJoinAttempt();
    // Skips the two characters of "P=", so "P=abc" gives "abc".
    const QString candidate = notice.text.mid(2, kPasswordLength);
    if (candidate == m_hostedGame.password) {
        m_chat.show(ChatColour::Lime, notice.sender + QStringLiteral(" was granted access"));
        // The grant is kept by nick and read in joinRequest, where a locked game refuses nicks
        // outside this set. The guest follows the "Y" with its join request, so the nick has to be
        // stored by then.
        m_hostedGame.grantedNicks.insert(notice.sender);
        m_session.sendAnswer(LineSender::Answer::PasswordVerdict, notice.sender, QStringLiteral("NOTICE ") + notice.sender + QStringLiteral(" Y"));
    } else {
        m_chat.show(ChatColour::Red, notice.sender + QStringLiteral(" was denied access"));
        m_session.sendAnswer(LineSender::Answer::PasswordVerdict, notice.sender, QStringLiteral("NOTICE ") + notice.sender + QStringLiteral(" N"));
    }
}

void LobbyProtocol::joinRequest(const Notice &notice)
{
    if (!m_hostedGame.gameAnnounced())
        return;
    const QString &nick = notice.sender;
    const QString &text = notice.text;
    const QString refusal = QStringLiteral("NOTICE ") + nick + QStringLiteral(" N");
    const QString router = text.endsWith(QLatin1String("JR")) ? QStringLiteral("router") : QString();
    // "2.1JR" gives the version "2.1" and the router text, "2.1J" the same version without it, and
    // a bare "J" an empty version. handleNotice has matched the ending, so there is a J to be
    // found.
    const QString version = text.left(text.indexOf(QLatin1Char('J')));

    // This refusal and the next send the guest the same "N"; only the host's chat line tells a
    // missing grant from an old version.
    if (m_hostedGame.locked == QLatin1String("Y") && !m_hostedGame.grantedNicks.contains(nick)) {
        m_chat.show(ChatColour::Red, nick + QStringLiteral(" was denied access"));
        m_session.sendAnswer(LineSender::Answer::JoinVerdict, nick, refusal);
        return;
    }
    // An empty version skips this test, since it would compare as the smallest text and be refused
    // here; it is handled at the end instead.
    if (!version.isEmpty() && version.compare(LobbyVersion::oldestAccepted()) < 0) {
        m_chat.show(ChatColour::Olive, nick + QStringLiteral(" needs to update Anywhere Lobby.  Access to your game was denied."));
        m_session.sendAnswer(LineSender::Answer::JoinVerdict, nick, refusal);
        return;
    }
    const QString helpSite = sessionSetting(m_settings, SessionSetting::HelpSite);
    const auto sendComment = [&] {
        if (m_hostedGame.comment != kNone)
            m_session.sendAnswer(LineSender::Answer::GameComment, nick,
                                 QStringLiteral("PRIVMSG ") + nick + QStringLiteral(" :Game comments: ") + m_hostedGame.comment);
    };
    if (!version.isEmpty()) {
        m_alerts.alertJoinAttempt();
        m_chat.show(ChatColour::Olive, nick + QStringLiteral(" ( ") + version + QLatin1Char(' ') + router
                    + QStringLiteral(") is trying to join your game (if they can't join, check ") + helpSite
                    + QStringLiteral("/gta2/network-help, all players need those ports open)"));
        sendComment();
        // The network password goes in front of "AG", and the guest cuts the last two characters
        // off to get it back: "xyzAG" yields "xyz", and a bare "AG" means there is none.
        m_session.sendAnswer(LineSender::Answer::JoinVerdict, nick,
                             QStringLiteral("NOTICE ") + nick + QStringLiteral(" :") + m_hostedGame.hamachiPassword + QStringLiteral("AG"));
        return;
    }
    // A lobby that sends no version cannot take a grant.
    m_chat.show(ChatColour::Olive, nick + QStringLiteral(" ( ") + LobbyVersion::unversioned() + QLatin1Char(' ') + router
                + QStringLiteral(") is trying to join your game (all players need to open the ports listed here: ")
                + helpSite + QStringLiteral("/gta2/network-help )"));
    sendComment();
    m_chat.show(ChatColour::Olive, nick + QStringLiteral(" is using an old version of Anywhere Lobby.  Some LB features will be ignored."));
    m_alerts.alertJoinAttempt();
}

QString LobbyProtocol::announcementLine(const QString &target) const
{
    // "--" keeps the country two characters wide when none is set, as the fields before the first
    // blank have no separators between them.
    const QString country = m_player.countryCode().isEmpty() ? QStringLiteral("--") : m_player.countryCode();
    // After the blank, "/" closes the fields, but the map file and its description run together:
    // "a.mmp" and "Town" go out as "a.mmpTown/".
    return QStringLiteral("NOTICE ") + target + QStringLiteral(" :LB") + m_gta2.versionCode() + country + m_player.routerFlag()
           + m_hostedGame.locked + QLatin1Char(' ') + m_hostedGame.mmpFile + m_hostedGame.mapDescription + QLatin1Char('/') + LobbyVersion::text()
           + QLatin1Char('/') + m_hostedGame.hamachiNetwork + QLatin1Char('/') + m_hostedGame.comment + QLatin1Char('/');
}

void LobbyProtocol::offerGame(const HostOffer &offer)
{
    m_hostedGame.mapDescription = offer.mapDescription;
    m_hostedGame.mmpFile = offer.mmpFile;
    m_hostedGame.locked = offer.locked;
    m_hostedGame.password = offer.password;
    m_hostedGame.hamachiNetwork = offer.hamachiNetwork;
    m_hostedGame.hamachiPassword = offer.hamachiPassword;
    m_hostedGame.comment = offer.comment;
    m_hostedGame.lastMapIndex = offer.lastMapIndex;
}

void LobbyProtocol::changeHostedMap(const QString &description, const QString &mmpFile)
{
    m_hostedGame.mapDescription = description;
    m_hostedGame.mmpFile = mmpFile;
    // Announcing again does not clear the flag, so nicks granted before the map change keep their
    // grant.
    advertiseHostedGame();
}

void LobbyProtocol::advertiseHostedGame()
{
    // Signed out, nobody can hear it: the next sign-in announces the game again.
    if (!m_session.isLoginComplete())
        return;
    try {
        emit hostedGameAnnouncing();
        const QString &code = m_player.countryCode();
        // No code, or one with a negative row, falls back to row 0. The picture number is one
        // higher than the row: row 0 shows picture 1, row 4 picture 5.
        const int countryRow = code.isEmpty() ? 0 : std::max(0, m_countries.rowForCode(code));
        GameEntry own;
        own.host = m_session.currentNick();
        own.flagPicture = countryRow + 1;
        own.locked = m_hostedGame.locked == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");
        own.version = m_gta2.versionLabel();
        own.ping = kNone;
        own.country = m_countries.text(countryRow);
        own.mapDescription = m_hostedGame.mapDescription;
        own.mmpFile = m_hostedGame.mmpFile;
        own.hamachi = m_hostedGame.hamachiNetwork;
        own.comment = m_hostedGame.comment;
        own.lobbyVersion = LobbyVersion::text();
        // Updated in place or appended; the list keeps its order until the next sort.
        m_games.upsertGame(own);
        if (m_roster.entry(m_session.currentNick())) {
            m_roster.setStatus(m_session.currentNick(), QStringLiteral("hosting"));
            m_session.setUserStatus(QStringLiteral("hosting"));
        }
        // Set once the row and the status are done and before the line goes out: an exception
        // further up leaves the flag as it was, while one from send leaves the game announced.
        m_hostedGame.setGameAnnounced(true);
        m_session.send(announcementLine(m_session.channelName()));
    } catch (const std::exception &e) {
        m_chat.show(ChatColour::Red, failureMessage(QStringLiteral("Error during advertise hosted game: %1"), e));
        m_session.reportError(failureMessage(QStringLiteral("Error during advertise hosted game: %1 Line: %2"), e));
    }
}

void LobbyProtocol::withdrawHostedGame()
{
    // Emitted while the row and the flag still stand, so a directly connected listener can still
    // read the game as announced.
    emit hostedGameWithdrawing();
    m_games.removeGame(m_session.currentNick());
    m_hostedGame.setGameAnnounced(false);
    // A lobby that hears this "C" drops the row in gameClosed. Signed out, only the line is
    // skipped; the local state is still reset.
    if (m_session.isLoginComplete())
        m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :C"));
    m_session.setUserStatus({});
    m_roster.setStatus(m_session.currentNick(), kNone);
}

// --- guest side -----------------------------------------------------------------------------------

void LobbyProtocol::sendJoinRequest(const QString &hostNick)
{
    const QString router = m_player.behindRouter() ? QStringLiteral("R") : QString();
    m_session.send(QStringLiteral("NOTICE ") + hostNick + QStringLiteral(" :") + LobbyVersion::text() + QLatin1Char('J') + router);
    m_pendingJoin.hostNick = hostNick;
    m_pendingJoin.phase = PendingJoin::Phase::AwaitingGrant;
    // Leaves one join in progress: onLobbyUserListed and onWhoEnded test the look-up nick alone,
    // so an old one would let them act on an earlier host.
    m_joinLookupNick.clear();
    m_joinWait.start();
}

void LobbyProtocol::sendPassword(const QString &hostNick, const QString &password)
{
    m_session.send(QStringLiteral("NOTICE ") + hostNick + QStringLiteral(" P=") + password);
    m_pendingJoin.hostNick = hostNick;
    // A verdict is awaited, not a grant: the "Y" only accepts the password, and pendingJoinStep
    // then sends the join request itself.
    m_pendingJoin.phase = PendingJoin::Phase::AwaitingVerdict;
    m_joinLookupNick.clear();
    m_joinWait.start();
}

// Returns true when the notice is done with; false lets the country test run.
bool LobbyProtocol::pendingJoinStep(const Notice &notice)
{
    // A copy, since endJoin forgets the pending join while the lines below still need the host's
    // nick.
    const QString host = m_pendingJoin.hostNick;
    const QString &text = notice.text;
    if (m_pendingJoin.phase == PendingJoin::Phase::AwaitingGrant) {
        if (text.endsWith(QLatin1String("AG"))) {
            m_pendingJoin.clear();
            m_joinHamachiPassword = text.left(text.size() - 2);
            m_chat.show(ChatColour::Olive, host + QStringLiteral(" is waiting for your client to join"));
            startJoinLookup(host);
        } else if (text == QLatin1String("N")) {
            // The host has answered: nothing more to wait for.
            m_joinWait.stop();
            // The pending join is kept with its timer stopped, which is how endJoin later tells a
            // refused join from one still waiting.
            m_chat.show(ChatColour::Red, QStringLiteral("You need a newer version of Anywhere Lobby to join ") + host + QStringLiteral("'s game."));
        }
        return true;
    }
    endJoin();
    if (notice.toUser && text.startsWith(QLatin1Char('Y'))) {
        m_chat.show(ChatColour::Lime, host + QStringLiteral(" - Access granted"));
        if (m_games.count() == 0)
            m_chat.show(ChatColour::Olive, QStringLiteral("No games in list.  Join was aborted."));
        else
            sendJoinRequest(host);
        return true;
    }
    if (notice.toUser && text.startsWith(QLatin1Char('N'))) {
        m_chat.show(ChatColour::Red, host + QStringLiteral(" - incorrect password"));
        return true;
    }
    return false;
}

void LobbyProtocol::startJoinLookup(const QString &hostNick)
{
    m_chat.show(ChatColour::Olive, QStringLiteral("Trying to join ") + hostNick);
    // Set before the WHO is sent, so that its reply is taken as the join's address and not as a
    // plain country update.
    m_joinLookupNick = hostNick;
    m_joinWait.start();
    m_session.send(QStringLiteral("WHO ") + hostNick);
}

QString LobbyProtocol::joiningHost() const
{
    // The two stages of a join share this answer; an empty nick means that no join is in progress.
    return m_pendingJoin.active() ? m_pendingJoin.hostNick : m_joinLookupNick;
}

// Forgets the join in progress; answers whether it was still waiting for the host or the server.
bool LobbyProtocol::endJoin()
{
    // Read before the timer is stopped, otherwise the answer would be false each time.
    const bool waiting = m_joinWait.isActive();
    m_pendingJoin.clear();
    m_joinLookupNick.clear();
    m_joinWait.stop();
    return waiting;
}

// A join its host has already refused waits for nothing: it ends without a line.
void LobbyProtocol::abandonJoin(const QString &reason)
{
    if (!joiningHost().isEmpty() && endJoin())
        m_chat.show(ChatColour::Red, reason);
}

void LobbyProtocol::joinWaitEnded()
{
    const QString host = joiningHost();
    if (host.isEmpty())
        return;
    // Built before endJoin, since the pending join tells a silent host from a silent server.
    const QString reason = m_pendingJoin.active()
                               ? QString(host + QStringLiteral(" did not answer your request to join.  Click the game to try again."))
                               : QString(QStringLiteral("The server did not give ") + host + QStringLiteral("'s address in time.  Click the game to try again."));
    endJoin();
    // Shown directly and not through abandonJoin: a single-shot timer is no longer active when it
    // fires, so endJoin gives false here and abandonJoin would stay silent.
    m_chat.show(ChatColour::Red, reason);
}

void LobbyProtocol::continueJoin(const QString &address)
{
    // The address is stored before the launcher runs, and also when no launcher is set.
    m_player.setJoinAddress(address);
    if (m_joinLauncher)
        m_joinLauncher(address);
}
