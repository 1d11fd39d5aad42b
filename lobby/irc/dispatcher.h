#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>

class Lobby;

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
void Skip_value(int &position, const QString &text, QChar c);
// `out` = characters from `position` to the next blank or the end; `position` moves to that blank.
void AddChar(int &position, const QString &text, QString &out);

// processCommand: acts on each complete server line through a table of short handlers.
class Dispatcher {
public:
    explicit Dispatcher(Lobby &lobby);

    // Never throws: a failure abandons the line with the error line and report.
    void processCommand(const QString &line);

private:
    void sendGhost();
    using Handler = void (Dispatcher::*)(const IrcLine &);

    void dispatch(const QString &line);
    void reportFailure(const QString &text);
    // Names the step that runs next, for the error line.
    void step(int number) { m_step = number; }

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

    void nickServDialogue(const IrcLine &line);
    void loginComplete();
    void takeTemporaryNick();

    Lobby &m_lobby;
    QHash<QString, Handler> m_handlers;
    int m_step = 0;
};
