#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Who a simulated player is and how it behaves in the lobby channel.
struct DemoPlayerProfile
{
    QString nick;
    QString countryCode;      // two letters, sent as "D" + code and at the end of the realname
    QString versionCode;      // GTA2 version code in the realname
    bool behindRouter = false;
    bool away = false;        // announces "SA" and does not chat
    bool hostsGame = false;   // announces a game to the channel and to newcomers
    bool greetsNewcomers = false;
    QStringList chatLines;    // said now and then
    QStringList replies;      // answers when someone speaks to this player

    // "GTA2LB1491 R1 DE": how other lobbies recognise a lobby user and his country.
    QString realname() const;
    // The game announcement text (without the NOTICE carrier).
    QString announcement() const;

    static QList<DemoPlayerProfile> demoCast();
};
