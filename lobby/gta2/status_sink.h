#pragma once

#include <QString>

// Where the map handling's progress lines go: the create-game window's status box, which also takes
// them while it is not shown. Tests may record them instead.
class StatusSink {
public:
    virtual ~StatusSink() = default;

    // Adds one line (the box puts the time before it).
    virtual void addStatus(const QString &line) = 0;
};
