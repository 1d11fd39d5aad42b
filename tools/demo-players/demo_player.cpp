/*
 * Plays one chat user on an IRC server, driven by the client's signals and two timers. A
 * connection leads to the sign-in; after that every received line passes through one dispatcher,
 * which joins the channel, changes the nick or hands the text to a handler. The end of the
 * channel's name list marks the player as joined, and only then does it announce itself and chat.
 * Losing the connection clears that mark and starts a timer that opens the connection again.
 */
#include "demo_player.h"

#include <QRandomGenerator>
#include <QTextStream>

#include <utility>

namespace {

const QString channel = QStringLiteral("#gta2lb");
const QString channelKey = QStringLiteral("plinkus");

// ":Tommy!t@host" gives "Tommy", and a prefix without "!" gives all that follows the colon. The
// first character is dropped unchecked, so callers must pass a word that starts with a colon.
QString senderOf(const QString &prefix)
{
    return prefix.mid(1).section(QLatin1Char('!'), 0, 0);
}

// Both ends are included: bounded() leaves out its upper limit, hence the + 1. min must not be
// greater than max.
int randomBetween(int min, int max)
{
    return int(QRandomGenerator::global()->bounded(min, max + 1));
}

} // namespace

DemoPlayer::DemoPlayer(DemoPlayerProfile profile, QString host, quint16 port, QSet<QString> fellowNicks,
                       QObject *parent)
    : QObject(parent)
    , m_profile(std::move(profile))
    , m_host(std::move(host))
    , m_port(port)
    , m_fellows(std::move(fellowNicks))
{
    m_chatTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(5000);
    connect(&m_chatTimer, &QTimer::timeout, this, &DemoPlayer::chatSomething);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &DemoPlayer::start);
    connect(&m_client, &IrcTestClient::connected, this, &DemoPlayer::signIn);
    connect(&m_client, &IrcTestClient::lineReceived, this, &DemoPlayer::handleLine);
    connect(&m_client, &IrcTestClient::disconnected, this, [this] {
        // Must be cleared here, or the end of the name list on the next connection would be
        // ignored and the player would stay silent.
        m_inChannel = false;
        m_chatTimer.stop();
        QTextStream(stdout) << m_profile.nick << ": not connected, trying again in 5 s" << Qt::endl;
        m_reconnectTimer.start();
    });
}

void DemoPlayer::start()
{
    // Drops a nick changed during the last connection, so "Bruno42" tries to be "Bruno" again.
    m_nick = m_profile.nick;
    m_client.open(m_port, m_host);
}

void DemoPlayer::signIn()
{
    m_client.send(QStringLiteral("NICK ") + m_nick);
    m_client.send(QStringLiteral("USER ") + m_nick + QStringLiteral(" 127.0.0.1 AnywhereLobby :") + m_profile.realname());
}

void DemoPlayer::handleLine(const QString &line)
{
    const QStringList words = line.split(QLatin1Char(' '));
    // Everything below relies on a sender prefix and a command, so lines without them are ignored.
    if (words.size() < 2 || !line.startsWith(QLatin1Char(':')))
        return;
    const QString command = words.at(1).toUpper();
    // Takes all text after the first " :", later ones included: from ":Tommy!t@h PRIVMSG #gta2lb
    // :hi :)" it keeps "hi :)".
    const QString trailing = line.section(QStringLiteral(" :"), 1);

    // End of the message of the day, or the reply that there is none. Either one closes the
    // server's welcome, and the join waits for it.
    if (command == QLatin1String("376") || command == QLatin1String("422")) {
        m_client.send(QStringLiteral("mode ") + m_nick + QStringLiteral(" -x"));
        m_client.send(QStringLiteral("JOIN ") + channel + QLatin1Char(' ') + channelKey);
    } else if (command == QLatin1String("433") || command == QLatin1String("432")) {
        // Nick in use or not accepted. The number is added to the profile's nick, not to the last
        // attempt, so repeated clashes give "Bruno37" and then "Bruno58", never a growing name.
        m_nick = m_profile.nick + QString::number(randomBetween(10, 99));
        m_client.send(QStringLiteral("NICK ") + m_nick);
    } else if (command == QLatin1String("NICK") && senderOf(words.at(0)) == m_nick && words.size() >= 3) {
        m_nick = words.at(2).startsWith(QLatin1Char(':')) ? words.at(2).mid(1) : words.at(2);
    } else if (command == QLatin1String("366") && !m_inChannel) {
        // End of the name list. The m_inChannel test keeps a later list from announcing the player
        // a second time.
        handleJoined();
    } else if (command == QLatin1String("JOIN") && senderOf(words.at(0)) != m_nick) {
        handleOtherJoin(senderOf(words.at(0)));
    } else if ((command == QLatin1String("475") || command == QLatin1String("474")) && words.size() >= 4) {
        QTextStream(stdout) << m_profile.nick << ": cannot join " << words.at(3) << ": " << trailing << Qt::endl;
    } else if (command == QLatin1String("PRIVMSG") && words.size() >= 4) {
        handleMessage(senderOf(words.at(0)), words.at(2), trailing);
    } else if (command == QLatin1String("NOTICE") && words.size() >= 4) {
        // Password and answers travel without a colon: the text is the first word then.
        const QString text = words.at(3).startsWith(QLatin1Char(':')) ? trailing : words.at(3);
        handleNotice(senderOf(words.at(0)), words.at(2), text);
    }
}

void DemoPlayer::handleJoined()
{
    m_inChannel = true;
    QTextStream(stdout) << m_nick << ": joined " << channel << Qt::endl;
    // For country code "DE" the text sent is "DDE".
    say(QStringLiteral("NOTICE ") + channel + QStringLiteral(" :D") + m_profile.countryCode);
    if (m_profile.away)
        say(QStringLiteral("NOTICE ") + channel + QStringLiteral(" :SA"));
    if (m_profile.hostsGame)
        later(1000, 3000, QStringLiteral("NOTICE ") + channel + QStringLiteral(" :") + m_profile.announcement());
    scheduleChat();
}

void DemoPlayer::handleOtherJoin(const QString &nick)
{
    // m_fellows keeps the simulated players from greeting each other whenever one of them joins.
    if (!m_inChannel || m_fellows.contains(nick))
        return;
    // What a lobby tells a newcomer: its hosted game and a non-normal status.
    if (m_profile.hostsGame)
        say(QStringLiteral("NOTICE ") + nick + QStringLiteral(" :") + m_profile.announcement());
    if (m_profile.away)
        say(QStringLiteral("NOTICE ") + nick + QStringLiteral(" :SA"));
    if (m_profile.greetsNewcomers)
        later(2000, 4000, QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :hi ") + nick + QStringLiteral(" :)"));
}

void DemoPlayer::handleMessage(const QString &sender, const QString &target, const QString &text)
{
    // Ignoring fellows prevents endless conversations between simulated players. A text ending in
    // character 1 is a CTCP message such as an action, not speech. Empty replies must be ruled out
    // here because of the modulo below.
    if (m_fellows.contains(sender) || m_profile.replies.isEmpty() || text.endsWith(QChar(1)))
        return;
    const bool privately = target.compare(m_nick, Qt::CaseInsensitive) == 0;
    const bool addressed = target.compare(channel, Qt::CaseInsensitive) == 0 && text.contains(m_nick, Qt::CaseInsensitive);
    if (!privately && !addressed)
        return;
    // Goes through the replies in turn for all senders together: with two replies the order is 0,
    // 1, 0.
    const QString reply = m_profile.replies.at(m_replyIndex++ % m_profile.replies.size());
    if (privately)
        later(1500, 3000, QStringLiteral("PRIVMSG ") + sender + QStringLiteral(" :") + reply);
    else
        later(1500, 3000, QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :") + sender + QStringLiteral(": ") + reply);
}

void DemoPlayer::handleNotice(const QString &sender, const QString &target, const QString &text)
{
    if (!m_profile.hostsGame || target.compare(m_nick, Qt::CaseInsensitive) != 0)
        return;
    // Someone tries to join the demo game: there is no GTA2 behind it, so refuse politely.
    if (text.startsWith(QLatin1String("P=")) || text.endsWith(QLatin1Char('J')) || text.endsWith(QLatin1String("JR"))) {
        say(QStringLiteral("PRIVMSG ") + sender
            + QStringLiteral(" :Game comments: this is a demo game, there is no GTA2 behind it"));
        say(QStringLiteral("NOTICE ") + sender + QStringLiteral(" N"));
    }
}

void DemoPlayer::chatSomething()
{
    // Returning here also ends the chain of chat timers. handleJoined() starts it again after the
    // next join.
    if (!m_inChannel || m_profile.chatLines.isEmpty())
        return;
    const QString text = m_profile.chatLines.at(randomBetween(0, int(m_profile.chatLines.size()) - 1));
    say(QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :") + text);
    scheduleChat();
}

void DemoPlayer::scheduleChat()
{
    // Each line waits a new random 20 to 60 seconds. The timer is single-shot, so a repeated call
    // moves the pending line and does not add a second one.
    if (!m_profile.away && !m_profile.chatLines.isEmpty())
        m_chatTimer.start(randomBetween(20000, 60000));
}

void DemoPlayer::later(int minMs, int maxMs, const QString &line)
{
    // The connection is checked when the line is due, not when it is queued. The longest delay in
    // use, 4 s, is shorter than the 5 s before a reconnect, so a line queued before a drop is
    // discarded. With this as context, it also lapses if the player is destroyed.
    QTimer::singleShot(randomBetween(minMs, maxMs), this, [this, line] {
        if (m_client.isConnected())
            say(line);
    });
}

void DemoPlayer::say(const QString &line)
{
    m_client.send(line);
}
