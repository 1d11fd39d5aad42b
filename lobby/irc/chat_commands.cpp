/*
 * Turns what the user typed into the chat input into IRC lines for the session and echo lines for
 * the chat. send() trims the text, passes plain text on to the channel and cuts a "/" line into a
 * Command, from which run() picks the action by the upper-cased name. The action's Outcome travels
 * back to send(), which turns it into a signal and the text the input shall hold next. /away and
 * /back must keep the roster, the channel and the session's user status in step. A std::exception
 * on the way becomes a red chat line and an error report, and the typed text stays in the input.
 */
#include "chat_commands.h"

#include "common/lobby_error.h"
#include "irc/chat_log.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "net/host_name_resolver.h"

namespace {

// Positions in the input are held in 8 bits, as the lobby always held them.
constexpr int kMaxPosition = 255;
constexpr QChar kBlank = QLatin1Char(' ');
constexpr QChar kCtcp = QChar(1);

// Only blanks are trimmed: tabs and other spacing go out as typed.
QString trimBlanks(const QString &text)
{
    // start and end close in on the text from both sides; the start < end tests keep at() in
    // range, so a text of blanks gives an empty string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == kBlank)
        ++start;
    while (end > start && text.at(end - 1) == kBlank)
        --end;
    return text.mid(start, end - start);
}

// The text from `from` up to the next blank or the end.
QString wordAt(const QString &text, qsizetype from)
{
    // For "/msg Bob hi" and from = 5 the next blank is at 8, so mid(5, 3) gives "Bob". Without a
    // further blank the length -1 takes everything up to the end.
    const qsizetype blank = text.indexOf(kBlank, from);
    return text.mid(from, blank < 0 ? -1 : blank - from);
}

} // namespace

ChatCommands::ChatCommands(IrcSession &session, Roster &roster, ChatLog &chat, HostNameResolver &resolver, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_roster(roster)
    , m_chat(chat)
    , m_resolver(resolver)
{
}

QString ChatCommands::send(const QString &original)
{
    try {
        const QString input = trimBlanks(original);
        // Blanks alone are neither sent nor cleared: the input keeps them and no signal goes out.
        if (input.isEmpty())
            return original;

        Outcome outcome = Outcome::Clear;
        QString nextInput;
        // A lone "/" counts as plain text and is said in the channel.
        if (!input.startsWith(QLatin1Char('/')) || input == QLatin1String("/")) {
            m_session.send(QStringLiteral("PRIVMSG ") + m_session.channelName() + QStringLiteral(" :") + input);
            // The server does not send a client its own PRIVMSG back, so the user's line has to be
            // shown from here.
            m_chat.show(ChatColour::Black, QLatin1Char('<') + m_session.currentNick() + QStringLiteral("> ") + input);
        } else {
            Command command;
            command.input = input;
            const qsizetype blank = input.indexOf(kBlank);
            // p is the position of the first blank counted from 1, or 0 if there is none: "/msg
            // Bob hi" has its blank at index 4, so p is 5. The cap at 256 keeps the value small
            // enough for int while still failing the test below, which happens when the first
            // blank is at index 255 or later.
            int p = blank < 0 ? 0 : int(qMin<qsizetype>(blank + 1, kMaxPosition + 1)); // 1-based
            if (p > kMaxPosition)
                throw LobbyError(QStringLiteral("Overflow"), 6);
            command.word = blank < 0 ? input : input.left(blank);
            // The slash is dropped and the case levelled, so "/Kick" and "/KICK" reach the same
            // branch in run().
            command.name = command.word.mid(1).toUpper();
            if (p > 0) {
                // Steps over the blanks before the arguments. The trimmed input cannot end in a
                // blank, so a blank found here has some other character after it and at() stays in
                // range. In "/msg Bob hi" p goes from 5 to 6 and the arguments are "Bob hi".
                while (p < kMaxPosition && input.at(p - 1) == kBlank)
                    ++p;
                command.arguments = input.mid(p - 1);
                command.firstArgument = wordAt(input, p - 1);
            }
            outcome = run(command, nextInput);
        }

        // Keep leaves the typed text untouched and emits nothing; the other two outcomes tell the
        // view by signal before the new text is returned.
        switch (outcome) {
        case Outcome::Keep:
            return original;
        case Outcome::NextMessage:
            emit nextMessageStarted();
            return nextInput;
        case Outcome::Clear:
            emit inputCleared();
            return QString();
        }
        return QString();
    } catch (const std::exception &e) {
        const QString text = failureMessage(QStringLiteral("Error during Chat_Click(): %1 - Line: %2"), e);
        m_chat.show(ChatColour::Red, text);
        m_session.reportError(text);
        // Returning the text as typed lets the user try again without writing it anew.
        return original;
    }
}

ChatCommands::Outcome ChatCommands::run(const Command &command, QString &nextInput)
{
    const QString &name = command.name;
    if (name == QLatin1String("K") || name == QLatin1String("KICK")) {
        // Cutting off just the command word keeps the blank after it, so "/k Bob rude" ends in "
        // Bob rude" behind the channel name, whichever of the two words was used.
        m_session.send(QStringLiteral("KICK ") + m_session.channelName() + command.input.mid(command.word.size()));
    } else if (name == QLatin1String("RAWW")) {
        m_session.send(command.input.mid(5));
    } else if (name == QLatin1String("ME")) {
        return me(command);
    } else if (name == QLatin1String("CLEAR") || name == QLatin1String("CLS")) {
        m_chat.clear();
    } else if (name == QLatin1String("DNS")) {
        dns(command.firstArgument);
    } else if (name == QLatin1String("AWAY")) {
        away();
    } else if (name == QLatin1String("BACK")) {
        back();
    } else if (name == QLatin1String("MSG") || name == QLatin1String("QUERY")) {
        return msg(command, nextInput);
    } else if (name == QLatin1String("HOST") || name == QLatin1String("H") || name == QLatin1String("IP")) {
        m_chat.show(ChatColour::Purple, QStringLiteral("Your external host name is: ") + m_session.externalHost());
    } else if (name == QLatin1String("NICK")) {
        // This is a request. The session's current nick changes when the server confirms it with a
        // NICK line, which Dispatcher::onNick() handles.
        m_session.send(QStringLiteral("NICK ") + command.firstArgument);
    } else if (name == QLatin1String("QUIT") || name == QLatin1String("EXIT")) {
        quit(command);
    } else if (name == QLatin1String("WHOIS") || name == QLatin1String("WI") || name == QLatin1String("WII")) {
        // The name twice sends the query to that person's own server, which also knows the idle time.
        m_session.send(QStringLiteral("WHOIS ") + command.firstArgument + kBlank + command.firstArgument);
    } else {
        // An unknown command brings the help lines, and the input is cleared as after a known one.
        showHelp();
    }
    return Outcome::Clear;
}

ChatCommands::Outcome ChatCommands::me(const Command &command)
{
    // Without a text there is no action to show, so the input stays for the user to complete.
    if (command.firstArgument.isEmpty())
        return Outcome::Keep;
    // A CTCP message is a PRIVMSG whose text is enclosed in code 1 on both sides;
    // Dispatcher::onPrivmsg() knows an action by that opening.
    m_session.send(QStringLiteral("PRIVMSG ") + m_session.channelName() + QStringLiteral(" :") + kCtcp + QStringLiteral("ACTION ")
                 + command.arguments + kCtcp);
    m_chat.show(ChatColour::Purple, m_session.currentNick() + kBlank + command.arguments);
    return Outcome::Clear;
}

void ChatCommands::dns(const QString &hostName)
{
    m_chat.show(ChatColour::Purple, QStringLiteral("Trying to resolve ") + hostName);
    // The host name is captured by copy: the parameter refers to the Command in send(), which is
    // gone when a later answer arrives. An empty address stands for a failed lookup.
    const auto show = [this, hostName](const QString &address) {
        if (address.isEmpty())
            m_chat.show(ChatColour::Purple, QStringLiteral("Unable to resolve ") + hostName);
        else
            m_chat.show(ChatColour::Purple, QStringLiteral("Resolved ") + hostName + QStringLiteral(" to ") + address);
    };
    m_resolver.resolve(hostName, show);
}

// Away toggles; while GTA2 runs or a game is hosted the status belongs to those and stays.
void ChatCommands::away()
{
    if (!m_session.userStatus().isEmpty() && m_session.userStatus() != QLatin1String("A"))
        return;
    // Without an own entry in the roster, for example before the name list has come, there is no
    // status to toggle.
    const RosterEntry *own = m_roster.entry(m_session.currentNick());
    if (!own)
        return;
    // The roster's text decides the direction of the toggle. Each branch then changes the roster,
    // tells the channel and sets the session's status; Dispatcher::onJoin() uses the last to tell
    // newcomers, who missed the notice.
    if (own->status != QLatin1String("away")) {
        m_roster.setStatus(m_session.currentNick(), QStringLiteral("away"));
        m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :SA"));
        m_session.setUserStatus(QStringLiteral("A"));
    } else {
        m_roster.setStatus(m_session.currentNick(), QStringLiteral("-"));
        m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :S"));
        m_session.setUserStatus({});
    }
}

void ChatCommands::back()
{
    // Unlike away() this goes one way: a user who is not away keeps the present status, and a
    // second /back does nothing.
    if (m_session.userStatus() != QLatin1String("A") || !m_roster.entry(m_session.currentNick()))
        return;
    m_roster.setStatus(m_session.currentNick(), QStringLiteral("-"));
    m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :S"));
    m_session.setUserStatus({});
}

ChatCommands::Outcome ChatCommands::msg(const Command &command, QString &nextInput)
{
    const QString &recipient = command.firstArgument;
    // The input was trimmed, so a blank behind the recipient means that a message follows. "/msg
    // Bob" has none and stays in the input.
    const qsizetype blank = command.arguments.indexOf(kBlank);
    if (recipient.isEmpty() || blank < 0)
        return Outcome::Keep;
    const QString text = trimBlanks(command.arguments.mid(blank + 1));
    m_session.send(QStringLiteral("PRIVMSG ") + recipient + QStringLiteral(" :") + text);
    m_chat.show(ChatColour::Maroon, QStringLiteral("to <") + recipient + QStringLiteral("> ") + text);
    // The trailing blank lets the user type the next message straight away: after "/msg Bob hi"
    // the input holds "/msg Bob ".
    nextInput = QStringLiteral("/msg ") + recipient + kBlank;
    return Outcome::NextMessage;
}

// The server closes the link after QUIT; signing out by decision keeps the monitor from reconnecting.
void ChatCommands::quit(const Command &command)
{
    // "/quit " and "/exit " are both 6 characters long, so the message starts at index 6; it is
    // cut to 255 characters and is empty if none was typed.
    m_session.send(QStringLiteral("QUIT :") + command.input.mid(6, 255));
    m_session.skipNextServerRotation();
    m_session.setManualSignOut(true);
    m_session.enterSignedOutState();
}

void ChatCommands::showHelp()
{
    static const char *const lines[] = {
        "To send someone a private message, type '/msg <name> <message>' - eg. '/msg GTA2Guy What's the password?'",
        "To perform an action, use the /me command - eg. '/me stabs GTA2Guy'",
        "To clear all the chat history, type '/clear' or '/cls'",
        "To set your status to away, type '/away'",
        "To set your status to normal, type '/back'",
        "To exit with a quit message, type '/quit <message>' - eg. /quit I regret nothing!",
        "To view a players idle and connection time, type '/wi <name>' or '/whois <name>' - eg. /wi GTA2Guy",
        "To resolve a hostname to an IP, type '/dns <hostname>' - eg. /dns irc.example.net",
    };
    // An empty line sets the help apart from the chat above it.
    m_chat.show(ChatColour::Black, QString());
    for (const char *line : lines)
        m_chat.show(ChatColour::Purple, QString::fromLatin1(line));
}
