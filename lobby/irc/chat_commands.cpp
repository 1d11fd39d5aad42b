#include "chat_commands.h"

#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "common/lobby_error.h"

namespace {

// Positions in the input are held in 8 bits, as the lobby always held them.
constexpr int kMaxPosition = 255;
constexpr QChar kBlank = QLatin1Char(' ');
constexpr QChar kCtcp = QChar(1);

// Only blanks are trimmed: tabs and other spacing go out as typed.
QString trimBlanks(const QString &text)
{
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
    const qsizetype blank = text.indexOf(kBlank, from);
    return text.mid(from, blank < 0 ? -1 : blank - from);
}

} // namespace

ChatCommands::ChatCommands(Lobby &lobby)
    : resolver(HostNameResolver::createDefault())
    , m_lobby(lobby)
{
}

QString ChatCommands::send(const QString &original)
{
    int step = 1;
    try {
        const QString input = trimBlanks(original);
        if (input.isEmpty())
            return original;

        IrcSession &session = m_lobby.session();
        Outcome outcome = Outcome::Clear;
        QString nextInput;
        step = 2;
        if (!input.startsWith(QLatin1Char('/')) || input == QLatin1String("/")) {
            session.send(QStringLiteral("PRIVMSG ") + session.channelName + QStringLiteral(" :") + input);
            m_lobby.displaychat(ChatColour::Black, QLatin1Char('<') + session.currentNick + QStringLiteral("> ") + input);
        } else {
            step = 3;
            Command command;
            command.input = input;
            const qsizetype blank = input.indexOf(kBlank);
            int p = blank < 0 ? 0 : int(qMin<qsizetype>(blank + 1, kMaxPosition + 1)); // 1-based
            if (p > kMaxPosition)
                throw LobbyError(QStringLiteral("Overflow"), 6);
            command.word = blank < 0 ? input : input.left(blank);
            command.name = command.word.mid(1).toUpper();
            step = 4;
            if (p > 0) {
                while (p < kMaxPosition && input.at(p - 1) == kBlank)
                    ++p;
                command.arguments = input.mid(p - 1);
                command.firstArgument = wordAt(input, p - 1);
            }
            step = 5;
            outcome = run(command, step, nextInput);
        }

        step = 6;
        switch (outcome) {
        case Outcome::Keep:
            return original;
        case Outcome::NextMessage:
            emit m_lobby.controls().focusChatInput();
            return nextInput;
        case Outcome::Clear:
            if (m_lobby.controls().chatInputEnabled())
                emit m_lobby.controls().focusChatInput();
            return QString();
        }
        return QString();
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Error during Chat_Click(): ") + failureText(e) + QStringLiteral(" - Line: ") + QString::number(step);
        m_lobby.displaychat(ChatColour::Red, text);
        m_lobby.session().ErrorReport(text);
        return original;
    }
}

ChatCommands::Outcome ChatCommands::run(const Command &command, int &step, QString &nextInput)
{
    IrcSession &session = m_lobby.session();
    const QString &name = command.name;
    if (name == QLatin1String("K") || name == QLatin1String("KICK")) {
        step = 10;
        session.send(QStringLiteral("KICK ") + session.channelName + command.input.mid(command.word.size()));
    } else if (name == QLatin1String("RAWW")) {
        step = 11;
        session.send(command.input.mid(5));
    } else if (name == QLatin1String("ME")) {
        step = 12;
        return me(command);
    } else if (name == QLatin1String("CLEAR") || name == QLatin1String("CLS")) {
        step = 13;
        m_lobby.chat().clear();
    } else if (name == QLatin1String("DNS")) {
        step = 14;
        dns(command.firstArgument);
    } else if (name == QLatin1String("AWAY")) {
        step = 15;
        away();
    } else if (name == QLatin1String("BACK")) {
        step = 16;
        back();
    } else if (name == QLatin1String("MSG") || name == QLatin1String("QUERY")) {
        step = 17;
        return msg(command, nextInput);
    } else if (name == QLatin1String("HOST") || name == QLatin1String("H") || name == QLatin1String("IP")) {
        step = 18;
        m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Your external host name is: ") + session.externalHost);
    } else if (name == QLatin1String("NICK")) {
        step = 19;
        session.send(QStringLiteral("NICK ") + command.firstArgument);
    } else if (name == QLatin1String("QUIT") || name == QLatin1String("EXIT")) {
        step = 20;
        quit(command);
    } else if (name == QLatin1String("WHOIS") || name == QLatin1String("WI") || name == QLatin1String("WII")) {
        step = 21;
        // The name twice sends the query to that person's own server, which also knows the idle time.
        session.send(QStringLiteral("WHOIS ") + command.firstArgument + kBlank + command.firstArgument);
    } else {
        step = 22;
        showHelp();
    }
    return Outcome::Clear;
}

ChatCommands::Outcome ChatCommands::me(const Command &command)
{
    if (command.firstArgument.isEmpty())
        return Outcome::Keep;
    IrcSession &session = m_lobby.session();
    session.send(QStringLiteral("PRIVMSG ") + session.channelName + QStringLiteral(" :") + kCtcp + QStringLiteral("ACTION ")
                 + command.arguments + kCtcp);
    m_lobby.displaychat(ChatColour::Purple, session.currentNick + kBlank + command.arguments);
    return Outcome::Clear;
}

void ChatCommands::dns(const QString &hostName)
{
    m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Trying to resolve ") + hostName);
    const auto show = [this, hostName](const QString &address) {
        if (address.isEmpty())
            m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Unable to resolve ") + hostName);
        else
            m_lobby.displaychat(ChatColour::Purple, QStringLiteral("Resolved ") + hostName + QStringLiteral(" to ") + address);
    };
    if (resolver)
        resolver->resolve(hostName, show);
    else
        show({});
}

// Away toggles; while GTA2 runs or a game is hosted the status belongs to those and stays.
void ChatCommands::away()
{
    IrcSession &session = m_lobby.session();
    if (!session.userStatus.isEmpty() && session.userStatus != QLatin1String("A"))
        return;
    Roster &roster = m_lobby.roster();
    const RosterEntry *own = roster.entry(session.currentNick);
    if (!own)
        return;
    if (own->status != QLatin1String("away")) {
        roster.setStatus(session.currentNick, QStringLiteral("away"));
        session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :SA"));
        session.userStatus = QStringLiteral("A");
    } else {
        roster.setStatus(session.currentNick, QStringLiteral("-"));
        session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :S"));
        session.userStatus.clear();
    }
}

void ChatCommands::back()
{
    IrcSession &session = m_lobby.session();
    if (session.userStatus != QLatin1String("A") || !m_lobby.roster().entry(session.currentNick))
        return;
    m_lobby.roster().setStatus(session.currentNick, QStringLiteral("-"));
    session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :S"));
    session.userStatus.clear();
}

ChatCommands::Outcome ChatCommands::msg(const Command &command, QString &nextInput)
{
    const QString &recipient = command.firstArgument;
    const qsizetype blank = command.arguments.indexOf(kBlank);
    if (recipient.isEmpty() || blank < 0)
        return Outcome::Keep;
    const QString text = trimBlanks(command.arguments.mid(blank + 1));
    IrcSession &session = m_lobby.session();
    session.send(QStringLiteral("PRIVMSG ") + recipient + QStringLiteral(" :") + text);
    m_lobby.displaychat(ChatColour::Maroon, QStringLiteral("to <") + recipient + QStringLiteral("> ") + text);
    nextInput = QStringLiteral("/msg ") + recipient + kBlank;
    return Outcome::NextMessage;
}

// The server closes the link after QUIT; signing out by decision keeps the monitor from reconnecting.
void ChatCommands::quit(const Command &command)
{
    IrcSession &session = m_lobby.session();
    session.send(QStringLiteral("QUIT :") + command.input.mid(6, 255));
    session.skipServerRotation = true;
    session.manualSignOut = true;
    session.SetSignedOutState();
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
    m_lobby.displaychat(ChatColour::Black, QString());
    for (const char *line : lines)
        m_lobby.displaychat(ChatColour::Purple, QString::fromLatin1(line));
}
