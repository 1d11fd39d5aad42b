#pragma once

#include "alert_sound_player.h"

#include <functional>

// Alert sounds on Windows: the system plays the WAV file itself (PlaySound), asynchronously, and a
// new sound stops one still playing. A file the system cannot play gives the default beep.
class PlaySoundAlertPlayer : public AlertSoundPlayer {
public:
    ~PlaySoundAlertPlayer() override;

    void play(const QString &path) override;
    void setBeep(std::function<void()> beep) override { m_beep = std::move(beep); }

private:
    std::function<void()> m_beep;
};
