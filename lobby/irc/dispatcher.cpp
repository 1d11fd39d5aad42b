/*
 * Takes the lines received from the IRC server and turns them into roster changes, chat lines,
 * session calls and signals. processCommand() guards dispatch(), which answers a few bare lines
 * itself, cuts the others into an IrcLine and calls the handler stored for the command. Sign-in
 * runs through several handlers: CAP and SASL replies go to the session's negotiation, the welcome
 * sets the nick and host, the end of the MOTD sends the JOIN, and the first name list completes
 * the login and asks for WHO. The parser helpers split parameters by the IRC rule that a leading
 * colon opens the last one.
 */
#include "dispatcher.h"
#include "common/source_line.h"

#include "common/chat_sink.h"
#include "common/duration.h"
#include "common/lobby_error.h"
#include "common/local_player.h"
#include "common/random_int.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "settings/session_setting.h"

#include <QDateTime>
#include <QLocale>

namespace {

const QString kBot = QStringLiteral("GTA2LBBOT");
const QString kNickServ = QStringLiteral("NickServ");
// The control code 2 stands inside the compared text; without it startsWith() in
// nickServDialogue() would look for a different text.
const QString kNickServHint = QStringLiteral("nick, type ") + QChar(2) + QStringLiteral("/msg NickServ");
const QString kAction = QChar(1) + QStringLiteral("ACTION");

// The words of a line's parameters, the last one being everything after " :" (or a leading ":").
QStringList ircArguments(const QString &params)
{
    QStringList arguments;
    qsizetype at = 0;
    while (at < params.size()) {
        // Runs of blanks count as one separator, so no empty words arise between them.
        if (params.at(at) == QLatin1Char(' ')) {
            ++at;
            continue;
        }
        // From a leading colon to the end is one argument, blanks included: "* LS :a b" gives "*",
        // "LS" and "a b".
        if (params.at(at) == QLatin1Char(':')) {
            arguments.append(params.mid(at + 1));
            break;
        }
        const qsizetype end = params.indexOf(QLatin1Char(' '), at);
        arguments.append(params.mid(at, end < 0 ? -1 : end - at));
        at = end < 0 ? params.size() : end;
    }
    return arguments;
}

// Quits and parts of these are not worth a line: the bot and the "abcd..." probe clients.
bool isQuietSender(const QString &sender)
{
    return sender.startsWith(QLatin1String("abcd")) || sender == kBot;
}

// A whole number as the server sends it; anything else fails the line like a bad conversion would,
// naming the line that asked for the number.
qint64 toNumber(const QString &text, SourceLine where = SourceLine::current())
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (ok)
        return value;
    // The conversion has failed, and this pass finds out why. Digits with at most a sign in front
    // mean the value was too large, so "99999999999999999999" is an overflow, while "12x", a bare
    // "-" and an empty text are type mismatches.
    qsizetype digits = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if (c.isDigit())
            ++digits;
        else if (i > 0 || (c != QLatin1Char('+') && c != QLatin1Char('-')))
            throw LobbyError(QStringLiteral("Type mismatch"), 0, {}, where);
    }
    throw LobbyError(digits > 0 ? QStringLiteral("Overflow") : QStringLiteral("Type mismatch"), 0, {}, where);
}

// Channel ranks in front of a name of a name list.
QStringView stripRanks(QStringView name)
{
    qsizetype i = 0;
    // Several marks may precede one name: "@+Bob" gives "Bob". A text made of marks alone comes
    // out empty, which onNames() skips.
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
    // The colon marks the last parameter, which runs to the end and may hold blanks. The result is
    // a view into the caller's text, so that text must outlive it.
    if (s.startsWith(QLatin1Char(':')))
        return s.mid(1);
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    // A blank at index 0 does not end a word: the text then comes back whole, blank included, and
    // onNames() drops it by that blank.
    return blank >= 1 ? s.left(blank) : s;
}

QStringView restView(QStringView s)
{
    // Nothing can follow a parameter that opens with a colon, so the rest is empty, which also
    // ends the loop in onNames().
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

void skipTo(int &position, const QString &text, QChar c)
{
    // Positions count from 1. If the character does not occur, the position ends one past the
    // text, which takeWord() accepts.
    if (position < 1)
        position = 1;
    while (position <= text.size() && text.at(position - 1) != c)
        ++position;
}

void takeWord(int &position, const QString &text, QString &out)
{
    if (position < 1)
        position = 1;
    const int start = position;
    while (position <= text.size() && text.at(position - 1) != QLatin1Char(' '))
        ++position;
    // The position is left on the blank after the word, or one past the end. In "PING Bob" a start
    // at 6 gives "Bob" and leaves 9; a start beyond the text gives an empty word.
    out = start <= text.size() ? text.mid(start - 1, position - start) : QString();
}

QString IrcLine::host() const
{
    int position = 1;
    skipTo(position, raw, QLatin1Char('@'));
    ++position;
    QString text;
    takeWord(position, raw, text);
    return text;
}

QString IrcLine::param(int k) const
{
    // k counts from 1: each round drops one parameter, so param(2) of "#c :hi all" is "hi all",
    // without its colon. Asking beyond the last parameter gives an empty string.
    QStringView view = params;
    for (int i = 1; i < k; ++i)
        view = restView(view);
    return paramView(view).toString();
}

QString IrcLine::paramsAfter(QChar c) const
{
    // Without the character the parameters come back whole, so callers cannot take an empty result
    // as the sign that it was missing.
    const qsizetype at = params.indexOf(c);
    return at < 0 ? params : params.mid(at + 1);
}

// --- the front end --------------------------------------------------------------------------------

Dispatcher::Dispatcher(IrcSession &session, Roster &roster, ChatSink &chat, LobbySettingsStore &settings, LocalPlayer &player,
                       QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_roster(roster)
    , m_chat(chat)
    , m_settings(settings)
    , m_player(player)
{
    // The keys must be upper case, because dispatch() upper-cases the received command before it
    // looks it up. Numeric replies are stored by their three digits as text.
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
    add("CAP", &Dispatcher::onCap);
    add("AUTHENTICATE", &Dispatcher::onAuthenticate);
    add("421", &Dispatcher::onUnknownCommand);
    for (const char *saslReply : {"900", "901", "902", "903", "904", "905", "906", "907", "908"})
        add(saslReply, &Dispatcher::onSaslReply);
}

void Dispatcher::processCommand(const QString &line)
{
    // A handler that fails costs its own line: what it had already changed stays, and the next
    // line is processed as usual.
    try {
        dispatch(line);
    } catch (const std::exception &e) {
        reportFailure(failureText(e), failureLine(e));
    } catch (...) {
        reportFailure(QStringLiteral("Unknown error"), SourceLine::current().line());
    }
}

void Dispatcher::reportFailure(const QString &text, int line)
{
    const QString number = QString::number(line);
    m_chat.show(ChatColour::Black, QStringLiteral("Error processing a message: ") + text + QStringLiteral(" - Line: ") + number);
    m_session.reportError(QStringLiteral("processing error: ") + text + QStringLiteral(" - Line: ") + number);
}

void Dispatcher::dispatch(const QString &line)
{
    if (line.startsWith(QLatin1String("PING :"))) {
        // mid(5) keeps the colon, so "PING :abc" is answered with "PONG :abc". The server closes
        // links that leave its pings unanswered.
        m_session.send(QStringLiteral("PONG ") + line.mid(5));
        return;
    }
    if (line.startsWith(QLatin1String("ERROR"))) {
        // The text starts behind "ERROR :", which is 7 characters long. The line has no leading
        // colon, so it ends at the prefix test below.
        m_chat.show(ChatColour::Red, line.mid(7));
        m_session.nextServer();
    }
    // The server's SASL prompt usually comes without a prefix, its argument with or without a colon.
    if (line.startsWith(QLatin1String("AUTHENTICATE "))) {
        // A prompt that does carry a prefix reaches onAuthenticate() through the handler table;
        // both ways end in the same call.
        const QString argument = line.mid(13).trimmed();
        m_session.capNegotiation().onAuthenticate(argument.startsWith(QLatin1Char(':')) ? argument.mid(1) : argument);
        return;
    }
    if (!line.startsWith(QLatin1Char(':')))
        return;
    const qsizetype firstBlank = line.indexOf(QLatin1Char(' '));
    if (firstBlank < 0)
        return;
    IrcLine parts;
    parts.raw = line;
    parts.rest = line.mid(firstBlank + 1);
    const qsizetype commandEnd = parts.rest.indexOf(QLatin1Char(' '));
    // A command with nothing behind it is dropped here, so a handler runs only for a line that had
    // a blank after its command, though its parameters may still be empty.
    if (commandEnd < 0)
        return;
    // In ":Bob!u@h JOIN #c" the first blank is at 8, so the prefix is "Bob!u@h" and the sender
    // "Bob". A server's prefix has no "!" and becomes the sender as a whole.
    const QStringView prefix = QStringView(line).mid(1, firstBlank - 1);
    const qsizetype bang = prefix.indexOf(QLatin1Char('!'));
    parts.sender = (bang < 0 ? prefix : prefix.left(bang)).toString();
    parts.command = parts.rest.left(commandEnd).toUpper();
    parts.params = parts.rest.mid(commandEnd + 1);
    const auto handler = m_handlers.constFind(parts.command);
    // A command without an entry in the table passes silently.
    if (handler != m_handlers.constEnd())
        (this->*handler.value())(parts);
}

// --- channel membership ---------------------------------------------------------------------------

void Dispatcher::onKick(const IrcLine &line)
{
    const QString kicked = line.param(2);
    const QString reason = line.paramsAfter(QLatin1Char(':'));
    // The parameters are channel, nick and reason. For somebody else the roster and the listeners
    // are updated; the user's own kick ends the session instead.
    if (kicked != m_session.currentNick()) {
        m_roster.removePlayer(kicked);
        emit playerLeft(kicked);
        m_chat.show(ChatColour::Green, QStringLiteral("* ") + kicked + QStringLiteral(" was kicked by ") + line.sender
                    + QStringLiteral(" (") + reason + QLatin1Char(')'));
        m_roster.updateHeader();
        return;
    }
    m_chat.show(ChatColour::Green, QStringLiteral("You were kicked by ") + line.sender + QStringLiteral(" (") + reason + QLatin1Char(')'));
    m_session.signOut();
}

void Dispatcher::onJoin(const IrcLine &line)
{
    if (line.sender == kBot)
        return;
    const QString host = line.host();
    if (line.sender != m_session.currentNick()) {
        emit playerJoined(line.sender);
        // A newcomer has not seen earlier notices, so an away or "2" status is sent to that person
        // alone, as ":SA" or ":S2". An empty status needs no notice.
        if (m_session.userStatus() == QLatin1String("A") || m_session.userStatus() == QLatin1String("2"))
            m_session.sendAnswer(LineSender::Answer::Status, line.sender,
                                 QStringLiteral("NOTICE ") + line.sender + QStringLiteral(" :S") + m_session.userStatus());
    } else {
        const QString channel = line.param(1);
        // The lobby lives in one channel; when the server puts the user into another, that one is
        // left again.
        if (channel != m_session.channelName()) {
            m_chat.show(ChatColour::Red, QStringLiteral("parting ") + channel);
            m_session.send(QStringLiteral("PART ") + channel);
        }
    }
    // loginComplete() sends no country notice while the code is empty. The own JOIN comes before
    // the name list, so the placeholder is set in time.
    if (m_player.countryCode().isEmpty())
        m_player.setCountryCode(QStringLiteral("--"));
    m_chat.show(ChatColour::Green, QStringLiteral("* ") + line.sender + QStringLiteral(" (") + host + QStringLiteral(") has joined (Ping ")
                + QLatin1Char('-') + QLatin1Char(')'));
    m_roster.addPlayer(line.sender);
    m_roster.updateHeader();
}

void Dispatcher::onQuit(const IrcLine &line)
{
    if (isQuietSender(line.sender))
        return;
    // mid(1) takes off the prefix colon; the rest of the quit line is shown as the server sent it.
    m_chat.show(ChatColour::Navy, line.raw.mid(1));
    emit playerLeft(line.sender);
    m_roster.removePlayer(line.sender);
    m_roster.updateHeader();
}

void Dispatcher::onNick(const IrcLine &line)
{
    if (line.sender == kBot)
        return;
    const QString newNick = line.param(1);
    m_chat.show(ChatColour::Green, QStringLiteral("* ") + line.sender + QStringLiteral(" is now known as ") + newNick);
    // Compared with the old nick, so this must come before the session takes the new one. The mode
    // line after it then already names the user by the new nick.
    if (line.sender == m_session.currentNick()) {
        m_session.setCurrentNick(newNick);
        m_session.send(QStringLiteral("mode ") + m_session.currentNick() + QStringLiteral(" -x"));
    }
    m_roster.renamePlayer(line.sender, newNick);
    emit playerRenamed(line.sender, newNick);
    m_roster.updateHeader();
}

void Dispatcher::onPart(const IrcLine &line)
{
    if (isQuietSender(line.sender))
        return;
    m_chat.show(ChatColour::Green, QStringLiteral("* ") + line.sender + QStringLiteral(" has left"));
    m_roster.removePlayer(line.sender);
    emit playerLeft(line.sender);
    m_roster.updateHeader();
}

void Dispatcher::onIgnored(const IrcLine &)
{
}

// The first name list completes the login; later ones only add the names.
void Dispatcher::onNames(const IrcLine &line)
{
    // The parameters of 353 are the own nick, the channel type, the channel and the names: "me =
    // #c :@Bob Alice" gives "@Bob Alice", with the colon already taken off.
    const QString names = line.param(4);
    QStringView remaining = names;
    do {
        // Must be read before remaining moves on. A colon found here makes paramView() return all
        // that is left, and if that holds blanks it is no nick.
        const bool trailing = remaining.startsWith(QLatin1Char(':'));
        const QStringView name = stripRanks(paramView(remaining));
        remaining = restView(remaining);
        // A doubled blank leaves a "name" that starts with one; nicks never hold blanks.
        if (name.isEmpty() || name.startsWith(QLatin1Char(' ')) || (trailing && name.contains(QLatin1Char(' '))))
            continue;
        if (name != kBot)
            m_roster.addPlayer(name.toString());
    } while (!remaining.isEmpty());

    m_roster.updateHeader();
    emit namesListed();
    if (m_session.isLoginComplete())
        return;
    loginComplete();
}

void Dispatcher::loginComplete()
{
    // Marked before the signal goes out, because onNames() tests this mark to decide whether a
    // name list completes the login, and slots of loginCompleted should find it set.
    m_session.markLoginComplete();
    m_chat.show(ChatColour::Purple, QStringLiteral("Login complete"));
    emit loginCompleted();
    const QString &country = m_player.countryCode();
    if (!country.isEmpty())
        m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :D") + country);
    // The language is announced when it is known and differs from "e".
    const QString &language = m_player.gta2Language();
    if (!language.isEmpty() && language != QLatin1String("e"))
        m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :Lang ") + language);
    // The replies arrive one by one in onWhoReply(), and onEndOfWho() closes the list.
    m_session.send(QStringLiteral("WHO ") + m_session.channelName());
}

// Only lobby users carry "GTA2LB" in their realname; their reply gives the country, or the address of
// the host the user is about to join: the lobby protocol decides which.
void Dispatcher::onWhoReply(const IrcLine &line)
{
    const QString &rest = line.rest;
    if (!rest.contains(QLatin1String("GTA2LB")))
        return;
    // Index 0 stays unused so that the numbers match the words' places, from 1 for the "352"
    // itself. "352 me #c u h.net srv Bob H :0 GTA2LB DE" puts "h.net" into tokens[5] and "Bob"
    // into tokens[7], and the last two characters of the line are "DE".
    QString tokens[8];
    int position = 1;
    for (int k = 1; k <= 7; ++k) {
        takeWord(position, rest, tokens[k]);
        skipTo(position, rest, QLatin1Char(' '));
        ++position;
    }
    emit lobbyUserListed(tokens[7], tokens[5], rest.right(2));
}

void Dispatcher::onEndOfWho(const IrcLine &line)
{
    // Sorting waits for the end of the list, so it is done once rather than after each reply.
    m_roster.resort();
    emit whoEnded(line.param(2));
}

// --- messages -------------------------------------------------------------------------------------

void Dispatcher::onNotice(const IrcLine &line)
{
    // What NickServ says is part of signing in and is handled here; a notice from anyone else
    // leaves as a signal with its parameters uncut.
    if (line.sender == kNickServ) {
        nickServDialogue(line);
        return;
    }
    emit lobbyNotice(line.sender, line.host(), line.params);
}

void Dispatcher::nickServDialogue(const IrcLine &line)
{
    const QString text = line.param(2);
    // These prompts are neither shown nor answered, since the notice about the registered nickname
    // already leads to the identify command.
    const bool chatter = text.startsWith(kNickServHint)
                         || text.startsWith(QLatin1String("please choose a different nick."))
                         || text.startsWith(QLatin1String("If you do not change"));
    if (!chatter) {
        if (text.startsWith(QLatin1String("This nickname is registered and protected"))) {
            m_chat.show(ChatColour::Purple, QStringLiteral("Sending your IRC password to NICKSERV."));
            // Without a password the server would keep the user waiting; the placeholder gets a clear refusal.
            if (m_session.password().isEmpty())
                m_session.setPassword(sessionSetting(m_settings, SessionSetting::PlaceholderPassword));
            m_session.send(QStringLiteral("NICKSERV identify ") + m_session.password());
        } else {
            m_chat.show(ChatColour::Red, text);
        }
    }
    // Searched in the whole parameters, whatever was shown above. A refused password ends the
    // session.
    if (line.params.contains(QLatin1String("Password incorrect."))) {
        m_session.signOut();
    } else if (line.params.contains(QLatin1String("Ghost with your nick has been killed"))) {
        // This is the answer to sendGhost(): the wanted name is free again. The session's nick is
        // left to onNick(), which runs when the server confirms the change.
        m_chat.show(ChatColour::Red, QStringLiteral("Changing your IRC name to ") + m_session.wantedNick());
        m_session.send(QStringLiteral("nick ") + m_session.wantedNick());
    }
}

void Dispatcher::onPrivmsg(const IrcLine &line)
{
    const QString text = line.param(2);
    // Emitted before the target is looked at, so listeners also get the texts that are not shown
    // below.
    emit messageReceived(text);
    const QString target = line.param(1);
    if (target != m_session.channelName()) {
        // Nicks are compared without regard to case. A message for neither the channel nor the
        // user is dropped.
        if (target.toUpper() != m_session.currentNick().toUpper())
            return;
        // A CTCP request: nothing to show and nothing to answer.
        if (text.endsWith(QChar(1)))
            return;
        emit privateMessageReceived();
        m_chat.show(ChatColour::Maroon, QStringLiteral("from <") + line.sender + QStringLiteral("> ") + text);
        return;
    }
    if (text.startsWith(kAction)) {
        // The action text keeps its leading blank and loses the closing code 1.
        m_chat.show(ChatColour::Purple, QStringLiteral("- ") + line.sender + text.mid(7, qMax<qsizetype>(0, text.size() - 8)));
        return;
    }
    m_chat.show(ChatColour::Black, QLatin1Char('<') + line.sender + QStringLiteral("> ") + text);
}

// --- topic ----------------------------------------------------------------------------------------

void Dispatcher::onTopic(const IrcLine &line)
{
    const QString topic = line.paramsAfter(QLatin1Char(':'));
    m_chat.show(ChatColour::Green, QStringLiteral("Topic is \"") + topic + QLatin1Char('"'));
    emit topicChanged(topic);
}

void Dispatcher::onNoTopic(const IrcLine &)
{
    emit noTopic();
}

void Dispatcher::onTopicReply(const IrcLine &line)
{
    const QString topic = line.paramsAfter(QLatin1Char(':'));
    emit topicChanged(topic);
    m_chat.show(ChatColour::Green, QStringLiteral("Topic is \"") + topic + QLatin1Char('"'));
    // The server sends 332 after the own JOIN, so it also tells that the channel was entered. A
    // topic changed later comes through onTopic(), which does not emit this.
    emit channelJoined();
}

// --- registration ---------------------------------------------------------------------------------

void Dispatcher::onCap(const IrcLine &line)
{
    m_session.capNegotiation().onCap(ircArguments(line.params));
}

void Dispatcher::onAuthenticate(const IrcLine &line)
{
    m_session.capNegotiation().onAuthenticate(line.param(1));
}

void Dispatcher::onSaslReply(const IrcLine &line)
{
    // The first argument is the own nick and the second the one of interest: "me PLAIN :are
    // available" passes "PLAIN". value(1) gives an empty text if there is no second argument.
    m_session.capNegotiation().onSaslReply(line.command.toInt(), ircArguments(line.params).value(1).trimmed());
}

void Dispatcher::onUnknownCommand(const IrcLine &line)
{
    // The parameters are the own nick, the refused command and a text, so param(2) is the command
    // the server did not know, such as "CAP".
    m_session.capNegotiation().onUnknownCommand(line.param(2));
}

void Dispatcher::onWelcome(const IrcLine &line)
{
    // The negotiation hears of the welcome first. A true result from markWelcomed() then sends the
    // GHOST request, which onNickInUse() puts off with deferGhost() when the name clash comes
    // before the welcome.
    m_session.capNegotiation().onWelcome();
    // The welcome text ends in the user's own prefix: what follows its "@" is the host the world sees.
    if (m_session.markWelcomed(line.param(1), line.paramsAfter(QLatin1Char('@'))))
        sendGhost();
}

void Dispatcher::sendGhost()
{
    // Asks for the wanted nick, not the current one, which is a temporary nick after a clash.
    // nickServDialogue() waits for the answer.
    m_session.send(QStringLiteral("nickserv GHOST ") + m_session.wantedNick() + QLatin1Char(' ') + m_session.password());
}

void Dispatcher::onUseOtherServer(const IrcLine &line)
{
    // Drops the own nick, the first parameter, and shows the remainder as received.
    m_chat.show(ChatColour::Red, processRest(line.params));
}

void Dispatcher::onEndOfMotd(const IrcLine &)
{
    // With mode x on, WHO replies would carry a cloaked host that nobody can connect to.
    m_session.send(QStringLiteral("mode ") + m_session.currentNick() + QStringLiteral(" -x"));
    // The mode request goes out ahead of the JOIN, so it is on its way before loginComplete() asks
    // for the WHO replies it matters to.
    m_session.send(QStringLiteral("JOIN ") + m_session.channelName() + QLatin1Char(' ') + m_session.channelKey());
}

void Dispatcher::onChannelRefused(const IrcLine &)
{
    const QString helpSite = sessionSetting(m_settings, SessionSetting::HelpSite);
    m_chat.show(ChatColour::Red, QStringLiteral("The channel key has changed.  You made need a new version.  Check ") + helpSite
                + QStringLiteral(" for updates."));
    // The refusals 471, 473 and 475 all end the session here; the JOIN is not repeated.
    m_session.signOut();
}

void Dispatcher::onBanned(const IrcLine &)
{
    m_chat.show(ChatColour::Red, QStringLiteral("Access denied! You are banned for some reason.  Probably nothing personal."));
    m_session.signOut();
}

void Dispatcher::onErroneousNick(const IrcLine &)
{
    m_chat.show(ChatColour::Red, QStringLiteral("This name contains illegal characters."));
    // No GHOST request follows, unlike in onNickInUse(): a name the server does not accept cannot
    // be held by somebody else.
    takeTemporaryNick();
}

void Dispatcher::onNickInUse(const IrcLine &line)
{
    // The parameters are shown whole, own nick and refused name included, so the user sees which
    // name was taken.
    m_chat.show(ChatColour::Red, line.params);
    takeTemporaryNick();
    // NickServ frees the chosen name from whoever holds it; its answer then takes the name back.
    // A server takes no commands before its welcome, so a collision at sign-in asks after it.
    if (m_session.password().isEmpty())
        return;
    if (m_session.isWelcomed())
        sendGhost();
    else
        m_session.deferGhost();
}

void Dispatcher::takeTemporaryNick()
{
    const QString nick = QStringLiteral("Ped") + QString::number(randomInt(0, 999));
    // Set at once, because during sign-in the server does not confirm a NICK with a line of its
    // own. If the new name, say "Ped42", is taken too, another 433 leads back here for a new
    // number.
    m_session.setCurrentNick(nick);
    m_chat.show(ChatColour::Red, QStringLiteral("Changing your IRC name to ") + nick);
    m_session.send(QStringLiteral("NICK ") + nick);
}

// --- server replies shown as they are ---------------------------------------------------------------

void Dispatcher::onWhoisRegistered(const IrcLine &line)
{
    // The first two parameters are the own nick and the person asked about; the third is the
    // server's sentence.
    m_chat.show(ChatColour::Purple, line.param(3));
}

void Dispatcher::onWhoisUser(const IrcLine &line)
{
    m_chat.show(ChatColour::Purple, line.params);
}

void Dispatcher::onWhoisIdle(const IrcLine &line)
{
    const QString nick = line.param(2);
    // In "me Bob 125 1700000000 :seconds idle, signon time" the third parameter is the idle time
    // and the fourth the sign-on time, both in seconds. toNumber() throws on anything else, so a
    // garbled reply ends in processCommand() as an error line and nothing is shown by halves.
    const qint64 idle = toNumber(line.param(3));
    const qint64 signon = toNumber(line.param(4));
    // Seconds after 1970 as the server counts them, shown without a time-zone shift.
    const QDateTime since = QDateTime::fromSecsSinceEpoch(signon, Qt::UTC);
    // A number may fit qint64 and still lie outside the dates QDateTime can hold; such a reply
    // fails like one that is too large.
    if (!since.isValid())
        throw LobbyError(QStringLiteral("Overflow"));
    m_chat.show(ChatColour::Purple, nick + QStringLiteral(" has been idle for ") + durationText(idle, 2) + QStringLiteral(", connected since ")
                + QLocale::system().toString(since, QLocale::ShortFormat));
}

void Dispatcher::onServerComplaint(const IrcLine &line)
{
    // Shown with its prefix and number, for example the 401 that answers a private message to a
    // nick that is not there.
    m_chat.show(ChatColour::Olive, line.raw);
}

void Dispatcher::onNoNickGiven(const IrcLine &)
{
    // The server's 431 follows when /nick is typed without a name, because ChatCommands sends the
    // NICK line even then.
    m_chat.show(ChatColour::Black, QStringLiteral("<!> You have to enter a name"));
}
