#pragma once

#include "common/chat_colour.h"

#include <QList>
#include <QString>

// Why a join stops before the host is asked; None: it goes on.
enum class JoinRefusal {
    None,
    HostOffline,
    OwnGame,
    Gta2Running,
    NoSuchGame,
    UnknownVersion,
    MissingVersion,
    OtherVersion,
    UnusableMapName,
    MissingMap,
};

struct JoinLine {
    ChatColour colour;
    QString text;
    bool operator==(const JoinLine &other) const = default;
};

// What the checks made of a click: the lines of a refusal, or the way on to the host.
struct JoinDecision {
    JoinRefusal refusal = JoinRefusal::None;
    QList<JoinLine> lines; // shown in this order, a refusal's whole story
    // The game's version, when the installed one differs and its copy is at hand: switch to it first.
    QString switchTo;
    QString mmpFile;       // the map to keep in "data"; empty when the game names none
    QString hamachiNetwork; // empty: the game is not on Hamachi
    bool passwordFirst = false;
};
