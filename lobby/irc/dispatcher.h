#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringView>

class ChatSink;
class IrcSession;
class LobbySettingsStore;
class LocalPlayer;
class Roster;

// The parts of one server line, valid while it is processed.
struct IrcLine {
    QString raw;     // as received
    QString sender;  // nick or server name from the prefix
    QString rest;    // the line after its first blank
    QString command; // upper-cased
    QString params;
    // The sender's host: after the first "@" of the raw line up to the next blank; empty without "@".
    QString host() const;
    // Parameter k (1-based), the trailing one without its colon.
    QString param(int k) const;
    // The params after their first `c`; all params when there is none.
    QString paramsAfter(QChar c) const;
};

// processParam / processRest of the lobby's line parser.
QString processParam(const QString &s);
QString processRest(const QString &s);
// The same on views: walking a long list with them copies nothing, so a name list stays linear.
QStringView paramView(QStringView s);
QStringView restView(QStringView s);
// Moves `position` (1-based) forward until it stands on `c` or is past the end.
void skipTo(int &position, const QString &text, QChar c);
// `out` = characters from `position` to the next blank or the end; `position` moves to that blank.
void takeWord(int &position, const QString &text, QString &out);

// Acts on each complete server line through a table of short handlers. What belongs to the IRC
// session (sign-in, nicks, the roster, the chat) it does itself; what the lobby's game directory and
// the window's controls need it announces as events.
class Dispatcher : public QObject {
    Q_OBJECT

public:
    Dispatcher(IrcSession &session, Roster &roster, ChatSink &chat, LobbySettingsStore &settings, LocalPlayer &player,
               QObject *parent = nullptr);

    // Never throws: a failure abandons the line with the error line and report.
    void processCommand(const QString &line);

signals:
    // Another player joined the channel (before the lobby greets them with its status).
    void playerJoined(const QString &nick);
    // A player left the channel: parted, quit or was kicked.
    void playerLeft(const QString &nick);
    void playerRenamed(const QString &oldNick, const QString &newNick);
    // A notice not from NickServ: the lobby's coded messages travel in these.
    void lobbyNotice(const QString &sender, const QString &host, const QString &params);
    // A WHO reply for a lobby user (realname tagged "GTA2LB"): nick, host and the realname's last two
    // characters, the country code.
    void lobbyUserListed(const QString &nick, const QString &host, const QString &countryCode);
    // The end of a WHO reply for `target` (a channel or a nick).
    void whoEnded(const QString &target);
    // Any PRIVMSG text, before it is shown; then, for one addressed to the user, privateMessageReceived.
    void messageReceived(const QString &text);
    void privateMessageReceived();
    // A name list of the channel arrived: the user is in it and may host and send.
    void namesListed();
    // The first name list completed the login: the user can chat.
    void loginCompleted();
    // The channel's topic was told or changed; noTopic: the channel has none.
    void topicChanged(const QString &topic);
    void noTopic();
    // The topic that comes with joining the channel was shown: the user can chat.
    void channelJoined();

private:
    void sendGhost();
    using Handler = void (Dispatcher::*)(const IrcLine &);

    void dispatch(const QString &line);
    void reportFailure(const QString &text, int line);

    void onKick(const IrcLine &line);
    void onNotice(const IrcLine &line);
    void onPrivmsg(const IrcLine &line);
    void onJoin(const IrcLine &line);
    void onQuit(const IrcLine &line);
    void onNick(const IrcLine &line);
    void onPart(const IrcLine &line);
    void onIgnored(const IrcLine &line);
    void onTopic(const IrcLine &line);
    void onNoTopic(const IrcLine &line);
    void onWelcome(const IrcLine &line);
    void onUseOtherServer(const IrcLine &line);
    void onNames(const IrcLine &line);
    void onWhoisRegistered(const IrcLine &line);
    void onWhoisUser(const IrcLine &line);
    void onEndOfWho(const IrcLine &line);
    void onWhoisIdle(const IrcLine &line);
    void onTopicReply(const IrcLine &line);
    void onEndOfMotd(const IrcLine &line);
    void onServerComplaint(const IrcLine &line);
    void onNoNickGiven(const IrcLine &line);
    void onChannelRefused(const IrcLine &line);
    void onBanned(const IrcLine &line);
    void onErroneousNick(const IrcLine &line);
    void onNickInUse(const IrcLine &line);
    void onWhoReply(const IrcLine &line);
    void onCap(const IrcLine &line);
    void onAuthenticate(const IrcLine &line);
    void onSaslReply(const IrcLine &line);
    void onUnknownCommand(const IrcLine &line);

    void nickServDialogue(const IrcLine &line);
    void loginComplete();
    void takeTemporaryNick();

    IrcSession &m_session;
    Roster &m_roster;
    ChatSink &m_chat;
    LobbySettingsStore &m_settings;
    LocalPlayer &m_player;
    QHash<QString, Handler> m_handlers;
};
