/*
 * Builds the two texts by which a simulated player presents itself, and the fixed cast of three
 * players. Both texts are put together from the profile's fields on each call, so a changed field
 * shows up at once.
 */
#include "demo_player_profile.h"

QString DemoPlayerProfile::realname() const
{
    // Bruno gives "GTA2LB1491 R1 DE"; Sanja, without a router, gives "GTA2LB1491 2 SI".
    return QStringLiteral("GTA2LB1491 ") + (behindRouter ? QStringLiteral("R") : QString()) + versionCode
        + QLatin1Char(' ') + countryCode;
}

// Bruno's text begins "LB1DERN ste.mmp". Code, country and flags follow each other without
// separators, so a missing router is written as "-" to keep the later positions in place.
QString DemoPlayerProfile::announcement() const
{
    // Version code, country, router flag, no password, then map file, description,
    // lobby version, Hamachi network and comment.
    return QStringLiteral("LB") + versionCode + countryCode + (behindRouter ? QStringLiteral("R") : QStringLiteral("-"))
        + QStringLiteral("N ste.mmpDowntown/1.491/-/Demo game, nothing to join/");
}

QList<DemoPlayerProfile> DemoPlayerProfile::demoCast()
{
    DemoPlayerProfile bruno;
    bruno.nick = QStringLiteral("Bruno");
    bruno.countryCode = QStringLiteral("DE");
    bruno.versionCode = QStringLiteral("1");
    bruno.behindRouter = true;
    bruno.hostsGame = true;
    // The action's literal is split after \x01 because A and C are hex digits and would otherwise
    // be read as part of the escape.
    bruno.chatLines = {
        QStringLiteral("anyone up for a round in Downtown?"),
        QStringLiteral("my game is listed, just click it"),
        QStringLiteral("elvis cops everywhere last night"),
        QStringLiteral("\x01" "ACTION checks his map folder\x01"),
    };
    bruno.replies = {
        QStringLiteral("hey! it's only a demo game, but thanks for asking"),
        QStringLiteral("sure, give me a minute"),
    };

    DemoPlayerProfile sanja;
    sanja.nick = QStringLiteral("Sanja");
    sanja.countryCode = QStringLiteral("SI");
    sanja.versionCode = QStringLiteral("2");
    // Being away keeps this player from chatting, so no chat lines are needed, but it still
    // replies.
    sanja.away = true;
    sanja.replies = {QStringLiteral("back soon, making coffee")};

    DemoPlayerProfile tommy;
    tommy.nick = QStringLiteral("Tommy");
    tommy.countryCode = QStringLiteral("GB");
    tommy.versionCode = QStringLiteral("0");
    tommy.behindRouter = true;
    tommy.greetsNewcomers = true;
    tommy.chatLines = {
        QStringLiteral("who still plays on 9.6?"),
        QStringLiteral("lag was terrible yesterday"),
        QStringLiteral("anyone know a good 6 player map?"),
        QStringLiteral("brb"),
        QStringLiteral("back"),
    };
    tommy.replies = {
        QStringLiteral("hi there"),
        QStringLiteral("not much, waiting for a game"),
        QStringLiteral("lol"),
    };

    // The order matters: main() starts the players in this order, 700 ms apart.
    return {bruno, sanja, tommy};
}
