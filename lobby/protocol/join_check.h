#pragma once

#include "protocol/join_decision.h"
#include "protocol/join_snapshot.h"

// The checks a join makes before asking the host, in the order the player hears them: host still
// there, not the user, GTA2 not running, the game still listed, the same GTA2 version, the map at
// hand. Reads nothing but the snapshot.
class JoinCheck {
public:
    static JoinDecision decide(const JoinSnapshot &snapshot);
    // The last word of a version that could not be matched, also after a switch that did not take.
    static JoinLine patchPackLine(const QString &helpSite);
};
