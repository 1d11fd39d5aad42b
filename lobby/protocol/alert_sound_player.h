#pragma once

#include <QString>
#include <functional>

// Plays alert sounds: returns at once, a new sound replaces one still playing, and a path that names
// no playable file gives the platform's default beep.
class AlertSoundPlayer {
public:
    virtual ~AlertSoundPlayer() = default;
    virtual void play(const QString &path) = 0;
    // The platform's default beep, for players that cannot make one themselves; the UI provides it.
    virtual void setBeep(std::function<void()> beep) { (void)beep; }
};
