#include "dispatcher.h"

#include "common/duration.h"
#include "common/lobby_error.h"
#include "common/random_int.h"
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "protocol/alerts.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "settings/session_setting.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString kBot = QStringLiteral("GTA2LBBOT");
const QString kNickServ = QStringLiteral("NickServ");
const QString kNickServHint = QStringLiteral("nick, type ") + QChar(2) + QStringLiteral("/msg NickServ");
const QString kAction = QChar(1) + QStringLiteral("ACTION");

// Quits and parts of these are not worth a line: the bot and the "abcd..." probe clients.
bool isQuietSender(const QString &sender)
{
    return sender.startsWith(QLatin1String("abcd")) || sender == kBot;
}

// A whole number as the server sends it; anything else fails the line like a bad conversion would.
qint64 toNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    qsizetype digits = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isDigit())
            ++digits;
        else if (i > 0 || (c != QLatin1Char('+') && c != QLatin1Char('-')))
            throw LobbyError(QStringLiteral("Type mismatch"));
    }
    throw LobbyError(digits > 0 ? QStringLiteral("Overflow") : QStringLiteral("Type mismatch"));
}

// Channel ranks in front of a name of a name list.
QStringView stripRanks(QStringView name)
{
    qsizetype i = 0;
    while (i < name.size()) {
        const QChar c = name.at(i);
        if (c != QLatin1Char('%') && c != QLatin1Char('&') && c != QLatin1Char('~') && c != QLatin1Char('+') && c != QLatin1Char('@'))
            break;
        ++i;
    }
    return name.mid(i);
}

} // namespace

// --- the parser helpers ---------------------------------------------------------------------------

QStringView paramView(QStringView s)
{
    if (s.startsWith(QLatin1Char(':')))
        return s.mid(1);
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    return blank >= 1 ? s.left(blank) : s;
}

QStringView restView(QStringView s)
{
    if (s.startsWith(QLatin1Char(':')))
        return {};
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    return blank < 0 ? QStringView() : s.mid(blank + 1);
}

QString processParam(const QString &s)
{
    return paramView(s).toString();
}

QString processRest(const QString &s)
{
    return restView(s).toString();
}

void Skip_value(int &position, const QString &text, QChar c)
{
    if (position < 1)
        position = 1;
    while (position <= text.size() && text.at(position - 1) != c)
        ++position;
}

void AddChar(int &position, const QString &text, QString &out)
{
    if (position < 1)
        position = 1;
    const int start = position;
    while (position <= text.size() && text.at(position - 1) != QLatin1Char(' '))
        ++position;
    out = start <= text.size() ? text.mid(start - 1, position - start) : QString();
}

QString IrcLine::host() const
{
    int position = 1;
    Skip_value(position, raw, QLatin1Char('@'));
    ++position;
    QString text;
    AddChar(position, raw, text);
    return text;
}

QString IrcLine::param(int k) const
{
    QStringView view = params;
    for (int i = 1; i < k; ++i)
        view = restView(view);
    return paramView(view).toString();
}

QString IrcLine::paramsAfter(QChar c) const
{
    const qsizetype at = params.indexOf(c);
    return at < 0 ? params : params.mid(at + 1);
}

// --- the front end --------------------------------------------------------------------------------

Dispatcher::Dispatcher(Lobby &lobby)
    : m_lobby(lobby)
{
    const auto add = [this](const char *command, Handler handler) { m_handlers.insert(QString::fromLatin1(command), handler); };
    add("KICK", &Dispatcher::onKick);
    add("NOTICE", &Dispatcher::onNotice);
    add("PRIVMSG", &Dispatcher::onPrivmsg);
    add("JOIN", &Dispatcher::onJoin);
    add("QUIT", &Dispatcher::onQuit);
    add("NICK", &Dispatcher::onNick);
    add("PART", &Dispatcher::onPart);
    add("MODE", &Dispatcher::onIgnored);
    add("TOPIC", &Dispatcher::onTopic);
    add("331", &Dispatcher::onNoTopic);
    add("001", &Dispatcher::onWelcome);
    add("010", &Dispatcher::onUseOtherServer);
    add("353", &Dispatcher::onNames);
    add("307", &Dispatcher::onWhoisRegistered);
    add("311", &Dispatcher::onWhoisUser);
    add("315", &Dispatcher::onEndOfWho);
    add("317", &Dispatcher::onWhoisIdle);
    add("332", &Dispatcher::onTopicReply);
    add("376", &Dispatcher::onEndOfMotd);
    add("401", &Dispatcher::onServerComplaint);
    add("461", &Dispatcher::onServerComplaint);
    add("972", &Dispatcher::onServerComplaint);
    add("431", &Dispatcher::onNoNickGiven);
    add("471", &Dispatcher::onChannelRefused);
    add("473", &Dispatcher::onChannelRefused);
    add("475", &Dispatcher::onChannelRefused);
    add("474", &Dispatcher::onBanned);
    add("432", &Dispatcher::onErroneousNick);
    add("433", &Dispatcher::onNickInUse);
    add("352", &Dispatcher::onWhoReply);
}

void Dispatcher::processCommand(const QString &line)
{
    m_step = 1;
    try {
        dispatch(line);
    } catch (const std::exception &e) {
        reportFailure(failureText(e));
    } catch (...) {
        reportFailure(QStringLiteral("Unknown error"));
    }
}

void Dispatcher::reportFailure(const QString &text)
{
    const QString number = QString::number(m_step);
    m_lobby.displaychat(ChatColour::Black, QStringLiteral("Error processing a message: ") + text + QStringLiteral(" - Line: ") + number);
    m_lobby.session().ErrorReport(QStringLiteral("processing error: ") + text + QStringLiteral(" - Line: ") + number);
}

void Dispatcher::dispatch(const QString &line)
{
    IrcSession &session = m_lobby.session();
    if (line.startsWith(QLatin1String("PING :"))) {
        session.send(QStringLiteral("PONG ") + line.mid(5));
        return;
    }
    step(2);
    if (line.startsWith(QLatin1String("ERROR"))) {
        m_lobby.displaychat(ChatColour::Red, line.mid(7));
        session.NextServer();
    }
    step(3);
    if (!line.startsWith(QLatin1Char(':')))
        return;
    step(4);
    const qsizetype firstBlank = line.indexOf(QLatin1Char(' '));
    if (firstBlank < 0)
        return;
    IrcLine parts;
    parts.raw = line;
    parts.rest = line.mid(firstBlank + 1);
    const qsizetype commandEnd = parts.rest.indexOf(QLatin1Char(' '));
    if (commandEnd < 0)
        return;
    step(5);
    const QStringView prefix = QStringView(line).mid(1, firstBlank - 1);
    const qsizetype bang = prefix.indexOf(QLatin1Char('!'));
    parts.sender = (bang < 0 ? prefix : prefix.left(bang)).toString();
    parts.command = parts.rest.left(commandEnd).toUpper();
    parts.params = parts.rest.mid(commandEnd + 1);
    const auto handler = m_handlers.constFind(parts.command);
    if (handler != m_handlers.constEnd())
        (this->*handler.value())(parts);
}

// --- channel membership ---------------------------------------------------------------------------

void Dispatcher::onKick(const IrcLine &line)
{
    step(10);
    const QString kicked = line.param(2);
    const QString reason = line.paramsAfter(QLatin1Char(':'));
    IrcSession &session = m_lobby.session();
    if (kicked != session.currentNick) {
        step(11);
        m_lobby.roster().RemoveRosterRow(kicked);
        m_lobby.games().RemoveGameEntry(kicked);
        m_lobby.displaychat(ChatColour::Green, QStringLiteral("* ") + kicked + QStringLiteral(" was kicked by ") + line.sender
                                                   + QStringLiteral(" (") + reason + QLatin1Char(')'));
        m_lobby.roster().UpdateRosterHeader();
        return;
    }
    step(12);
    m_lobby.displaychat(ChatColour::Green, QStringLiteral("You were kicked by ") + line.sender + QStringLiteral(" (") + reason + QLatin1Char(')'));
    session.SignOut();
}

void Dispatcher::onJoin(const IrcLine &line)
{
    step(40);
    if (line.sender == kBot)
        return;
    const QString host = line.host();
    IrcSession &session = m_lobby.session();
    if (line.sender != session.currentNick) {
        step(41);
        LobbyProtocol &protocol = m_lobby.protocol();
        if (protocol.hostedGame.gameAnnounced()) {
            // The newcomer hears about the user's game at once instead of waiting for the next announcement.
            const QString announcement = protocol.BuildAnnouncementLine(line.sender);
            if (!announcement.isEmpty())
                session.send(announcement);
        }
        if (session.userStatus == QLatin1String("A") || session.userStatus == QLatin1String("2"))
            session.send(QStringLiteral("NOTICE ") + line.sender + QStringLiteral(" :S") + session.userStatus);
    } else {
        step(42);
        const QString channel = line.param(1);
        if (channel != session.channelName) {
            m_lobby.displaychat(ChatColour::Red, QStringLiteral("parting ") + channel);
            session.send(QStringLiteral("PART ") + channel);
        }
    }
    step(43);
    if (m_lobby.state().countryCode.isEmpty())
        m_lobby.state().countryCode = QStringLiteral("--");
    m_lobby.displaychat(ChatColour::Green, QStringLiteral("* ") + line.sender + QStringLiteral(" (") + host + QStringLiteral(") has joined (Ping ")
                                               + QLatin1Char('-') + QLatin1Char(')'));
    step(44);
    m_lobby.roster().AddRosterRow(line.sender);
    m_lobby.roster().UpdateRosterHeader();
}

void Dispatcher::onQuit(const IrcLine &line)
{
    step(50);
    if (isQuietSender(line.sender))
        return;
    m_lobby.displaychat(ChatColour::Navy, line.raw.mid(1));
    step(51);
    m_lobby.games().RemoveGameEntry(line.sender);
    m_lobby.roster().RemoveRosterRow(line.sender);
    m_lobby.roster().UpdateRosterHeader();
}

void Dispatcher::onNick(const IrcLine &line)
{
    step(60);
    if (line.sender == kBot)
        return;
    const QString newNick = line.param(1);
    m_lobby.displaychat(ChatColour::Green, QStringLiteral("* ") + line.sender + QStringLiteral(" is now known as ") + newNick);
    IrcSession &session = m_lobby.session();
    if (line.sender == session.currentNick) {
        step(61);
        session.currentNick = newNick;
        m_lobby.updateTitle();
        session.send(QStringLiteral("mode ") + session.currentNick + QStringLiteral(" -x"));
    }
    step(62);
    m_lobby.roster().RenameRosterRow(line.sender, newNick);
    m_lobby.games().RenameGameEntry(line.sender, newNick);
    m_lobby.roster().UpdateRosterHeader();
}

void Dispatcher::onPart(const IrcLine &line)
{
    step(70);
    if (isQuietSender(line.sender))
        return;
    m_lobby.displaychat(ChatColour::Green, QStringLiteral("* ") + line.sender + QStringLiteral(" has left"));
    step(71);
    m_lobby.roster().RemoveRosterRow(line.sender);
    m_lobby.games().RemoveGameEntry(line.sender);
    m_lobby.roster().UpdateRosterHeader();
}

void Dispatcher::onIgnored(const IrcLine &)
{
}

// The first name list completes the login; later ones only add the names.
void Dispatcher::onNames(const IrcLine &line)
{
    step(130);
    Roster &roster = m_lobby.roster();
    const QString names = line.param(4);
    QStringView remaining = names;
    do {
        const bool trailing = remaining.startsWith(QLatin1Char(':'));
        const QStringView name = stripRanks(paramView(remaining));
        remaining = restView(remaining);
        // A doubled blank leaves a "name" that starts with one; nicks never hold blanks.
        if (name.isEmpty() || name.startsWith(QLatin1Char(' ')) || (trailing && name.contains(QLatin1Char(' '))))
            continue;
        if (name != kBot)
            roster.AddRosterRow(name.toString());
    } while (!remaining.isEmpty());

    step(131);
    roster.UpdateRosterHeader();
    LobbyControls &controls = m_lobby.controls();
    controls.setCreateGameEnabled(true);
    controls.setSendEnabled(true);
    if (m_lobby.session().loginComplete)
        return;
    loginComplete();
}

void Dispatcher::loginComplete()
{
    step(132);
    IrcSession &session = m_lobby.session();
    session.loginComplete = true;
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Login complete"));
    LobbyControls &controls = m_lobby.controls();
    controls.setChatInputEnabled(true);
    emit controls.focusChatInput();
    session.manualSignOut = false;
    step(133);
    const QString &country = m_lobby.state().countryCode;
    if (!country.isEmpty())
        session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :D") + country);
    const QString &language = m_lobby.gta2Language();
    if (!language.isEmpty() && language != QLatin1String("e"))
        session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :Lang ") + language);
    session.send(QStringLiteral("WHO ") + session.channelName);
}

// Only lobby users carry "GTA2LB" in their realname; their reply gives the country, or the address of
// the host the user is about to join.
void Dispatcher::onWhoReply(const IrcLine &line)
{
    step(140);
    const QString &rest = line.rest;
    if (!rest.contains(QLatin1String("GTA2LB")))
        return;
    QString tokens[8];
    int position = 1;
    for (int k = 1; k <= 7; ++k) {
        AddChar(position, rest, tokens[k]);
        Skip_value(position, rest, QLatin1Char(' '));
        ++position;
    }
    LobbyProtocol &protocol = m_lobby.protocol();
    if (protocol.joinWhoPending) {
        step(141);
        QString address = tokens[5];
        if (address == m_lobby.session().externalHost) {
            m_lobby.displaychat(ChatColour::Red, QStringLiteral("This player has the same external host name as you.  GTA2 will do a LAN search "
                                                                "for their game instead of connecting to their external IP."));
            address.clear();
        }
        protocol.ContinueJoin(address);
        protocol.joinWhoPending = false;
        return;
    }
    step(142);
    m_lobby.roster().SetRosterCountryFromWho(tokens[7], rest.right(2));
}

void Dispatcher::onEndOfWho(const IrcLine &)
{
    step(150);
    m_lobby.roster().ResortList();
}

// --- messages -------------------------------------------------------------------------------------

void Dispatcher::onNotice(const IrcLine &line)
{
    step(20);
    if (line.sender == kNickServ) {
        nickServDialogue(line);
        return;
    }
    step(21);
    m_lobby.protocol().HandleLobbyNotice(line.sender, line.host(), line.params);
}

void Dispatcher::nickServDialogue(const IrcLine &line)
{
    step(22);
    const QString text = line.param(2);
    IrcSession &session = m_lobby.session();
    const bool chatter = text.startsWith(kNickServHint)
                         || text.startsWith(QLatin1String("please choose a different nick."))
                         || text.startsWith(QLatin1String("If you do not change"));
    if (!chatter) {
        if (text.startsWith(QLatin1String("This nickname is registered and protected"))) {
            step(23);
            m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Sending your IRC password to NICKSERV."));
            // Without a password the server would keep the user waiting; the placeholder gets a clear refusal.
            if (session.ircPassword.isEmpty())
                session.ircPassword = sessionSetting(m_lobby.settings(), SessionSetting::PlaceholderPassword);
            session.send(QStringLiteral("NICKSERV identify ") + session.ircPassword);
        } else {
            m_lobby.displaychat(ChatColour::Red, text);
        }
    }
    step(24);
    if (line.params.contains(QLatin1String("Password incorrect."))) {
        session.SignOut();
    } else if (line.params.contains(QLatin1String("Ghost with your nick has been killed"))) {
        step(25);
        m_lobby.displaychat(ChatColour::Red, QStringLiteral("Changing your IRC name to ") + session.wantedNick);
        session.send(QStringLiteral("nick ") + session.wantedNick);
        m_lobby.updateTitle();
    }
}

void Dispatcher::onPrivmsg(const IrcLine &line)
{
    step(30);
    const QString text = line.param(2);
    m_lobby.alerts().AlertChatMessage(text);
    step(31);
    const IrcSession &session = m_lobby.session();
    const QString target = line.param(1);
    if (target != session.channelName) {
        if (target.toUpper() != session.currentNick.toUpper())
            return;
        // A CTCP request: nothing to show and nothing to answer.
        if (text.endsWith(QChar(1)))
            return;
        step(32);
        m_lobby.alerts().AlertPrivateMessage();
        m_lobby.displaychat(ChatColour::Maroon, QStringLiteral("from <") + line.sender + QStringLiteral("> ") + text);
        return;
    }
    step(33);
    if (text.startsWith(kAction)) {
        // The action text keeps its leading blank and loses the closing code 1.
        m_lobby.displaychat(ChatColour::Purple, QStringLiteral("- ") + line.sender + text.mid(7, qMax<qsizetype>(0, text.size() - 8)));
        return;
    }
    m_lobby.displaychat(ChatColour::Black, QLatin1Char('<') + line.sender + QStringLiteral("> ") + text);
}

// --- topic ----------------------------------------------------------------------------------------

void Dispatcher::onTopic(const IrcLine &line)
{
    step(80);
    const QString topic = line.paramsAfter(QLatin1Char(':'));
    m_lobby.displaychat(ChatColour::Green, QStringLiteral("Topic is \"") + topic + QLatin1Char('"'));
    m_lobby.controls().setTopic(topic);
}

void Dispatcher::onNoTopic(const IrcLine &)
{
    step(90);
    m_lobby.controls().setTopic(QStringLiteral("No topic set"));
}

void Dispatcher::onTopicReply(const IrcLine &line)
{
    step(180);
    const QString topic = line.paramsAfter(QLatin1Char(':'));
    LobbyControls &controls = m_lobby.controls();
    controls.setTopic(topic);
    m_lobby.displaychat(ChatColour::Green, QStringLiteral("Topic is \"") + topic + QLatin1Char('"'));
    controls.setChatInputEnabled(true);
    emit controls.focusChatInput();
}

// --- registration ---------------------------------------------------------------------------------

void Dispatcher::onWelcome(const IrcLine &line)
{
    step(100);
    IrcSession &session = m_lobby.session();
    // The welcome text ends in the user's own prefix: what follows its "@" is the host the world sees.
    session.externalHost = line.paramsAfter(QLatin1Char('@'));
    session.currentNick = line.param(1);
    m_lobby.updateTitle();
    session.welcomed = true;
    if (session.ghostPending) {
        session.ghostPending = false;
        sendGhost();
    }
}

void Dispatcher::sendGhost()
{
    const IrcSession &session = m_lobby.session();
    m_lobby.session().send(QStringLiteral("nickserv GHOST ") + session.wantedNick + QLatin1Char(' ') + session.ircPassword);
}

void Dispatcher::onUseOtherServer(const IrcLine &line)
{
    step(110);
    m_lobby.displaychat(ChatColour::Red, processRest(line.params));
}

void Dispatcher::onEndOfMotd(const IrcLine &)
{
    step(190);
    IrcSession &session = m_lobby.session();
    // With mode x on, WHO replies would carry a cloaked host that nobody can connect to.
    session.send(QStringLiteral("mode ") + session.currentNick + QStringLiteral(" -x"));
    session.send(QStringLiteral("JOIN ") + session.channelName + QLatin1Char(' ') + session.channelKey);
}

void Dispatcher::onChannelRefused(const IrcLine &)
{
    step(220);
    const QString helpSite = sessionSetting(m_lobby.settings(), SessionSetting::HelpSite);
    m_lobby.displaychat(ChatColour::Red, QStringLiteral("The channel key has changed.  You made need a new version.  Check ") + helpSite
                                             + QStringLiteral(" for updates."));
    m_lobby.session().SignOut();
}

void Dispatcher::onBanned(const IrcLine &)
{
    step(230);
    m_lobby.displaychat(ChatColour::Red, QStringLiteral("Access denied! You are banned for some reason.  Probably nothing personal."));
    m_lobby.session().SignOut();
}

void Dispatcher::onErroneousNick(const IrcLine &)
{
    step(240);
    m_lobby.displaychat(ChatColour::Red, QStringLiteral("This name contains illegal characters."));
    takeTemporaryNick();
}

void Dispatcher::onNickInUse(const IrcLine &line)
{
    step(250);
    m_lobby.displaychat(ChatColour::Red, line.params);
    takeTemporaryNick();
    IrcSession &session = m_lobby.session();
    // NickServ frees the chosen name from whoever holds it; its answer then takes the name back.
    // A server takes no commands before its welcome, so a collision at sign-in asks after it.
    if (session.ircPassword.isEmpty())
        return;
    if (session.welcomed)
        sendGhost();
    else
        session.ghostPending = true;
}

void Dispatcher::takeTemporaryNick()
{
    IrcSession &session = m_lobby.session();
    session.currentNick = QStringLiteral("Ped") + QString::number(RandomInt(0, 999));
    m_lobby.displaychat(ChatColour::Red, QStringLiteral("Changing your IRC name to ") + session.currentNick);
    session.send(QStringLiteral("NICK ") + session.currentNick);
    m_lobby.updateTitle();
}

// --- server replies shown as they are ---------------------------------------------------------------

void Dispatcher::onWhoisRegistered(const IrcLine &line)
{
    step(160);
    m_lobby.displaychat(ChatColour::Purple, line.param(3));
}

void Dispatcher::onWhoisUser(const IrcLine &line)
{
    step(170);
    m_lobby.displaychat(ChatColour::Purple, line.params);
}

void Dispatcher::onWhoisIdle(const IrcLine &line)
{
    step(200);
    const QString nick = line.param(2);
    const qint64 idle = toNumber(line.param(3));
    step(201);
    const qint64 signon = toNumber(line.param(4));
    step(202);
    // Seconds after 1970 as the server counts them, shown without a time-zone shift.
    const QDateTime since = QDateTime::fromSecsSinceEpoch(signon, Qt::UTC);
    if (!since.isValid())
        throw LobbyError(QStringLiteral("Overflow"));
    step(203);
    m_lobby.displaychat(ChatColour::Purple, nick + QStringLiteral(" has been idle for ") + FormatDuration(idle, 2) + QStringLiteral(", connected since ")
                                                + QLocale::system().toString(since, QLocale::ShortFormat));
}

void Dispatcher::onServerComplaint(const IrcLine &line)
{
    step(210);
    m_lobby.displaychat(ChatColour::Olive, line.raw);
}

void Dispatcher::onNoNickGiven(const IrcLine &)
{
    step(260);
    m_lobby.displaychat(ChatColour::Black, QStringLiteral("<!> You have to enter a name"));
}
