#pragma once

#include <QString>

// The guest's side of a join exchange in progress; at most one, a new attempt replaces it.
struct PendingJoin {
    enum class Phase { None, AwaitingVerdict, AwaitingGrant };

    QString hostNick;
    Phase phase = Phase::None;

    bool active() const { return phase != Phase::None; }
    void clear()
    {
        hostNick.clear();
        phase = Phase::None;
    }
};
