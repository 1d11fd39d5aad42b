#pragma once

#include "protocol/game_entry.h"

#include <QString>
#include <optional>

// What a join's checks look at, read once after the click: the clicked game, the player and what the
// installation holds for that game.
struct JoinSnapshot {
    QString host;
    int position = 0;              // the game's place in the list, 1-based
    std::optional<GameEntry> game; // empty when the list no longer reaches `position`
    bool hostOnline = false;
    QString ownNick;
    bool gta2Running = false;
    QString versionLabel;           // the installed GTA2's version
    bool versionCopyAtHand = false; // a copy of the game's version lies beside gta2.exe
    bool mapAtHand = false;         // the game's map is in "data" or in "data/tempMMP"
    QString helpSite;
};
