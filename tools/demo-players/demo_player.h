#pragma once

#include "demo_player_profile.h"
#include "irc_test_client.h"

#include <QObject>
#include <QSet>
#include <QTimer>

// One simulated lobby user: signs in like the lobby (NICK, USER with the
// lobby's realname, mode -x, JOIN with the key), sends its country and status
// notices, announces a game if it hosts one, chats now and then, answers
// when spoken to, and comes back when the server drops it.
class DemoPlayer : public QObject
{
    Q_OBJECT

public:
    DemoPlayer(DemoPlayerProfile profile, QString host, quint16 port, QSet<QString> fellowNicks,
               QObject *parent = nullptr);

    void start();

private:
    void signIn();
    void handleLine(const QString &line);
    void handleJoined();
    void handleOtherJoin(const QString &nick);
    void handleMessage(const QString &sender, const QString &target, const QString &text);
    void handleNotice(const QString &sender, const QString &target, const QString &text);
    void chatSomething();
    void scheduleChat();
    void later(int minMs, int maxMs, const QString &line);
    void say(const QString &line);

    DemoPlayerProfile m_profile;
    QString m_host;
    quint16 m_port;
    QSet<QString> m_fellows;
    IrcTestClient m_client;
    QTimer m_chatTimer;
    QTimer m_reconnectTimer;
    QString m_nick;
    bool m_inChannel = false;
    int m_replyIndex = 0;
};
