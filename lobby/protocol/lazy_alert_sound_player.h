#pragma once

#include "alert_sound_player.h"

#include <QLibrary>
#include <QString>
#include <functional>
#include <memory>

// The lobby's alert sound output: a path that names no file beeps at once; the first real sound loads
// the alert sound module (Qt Multimedia) from `moduleFolder` and hands every sound to it from then on.
// Without the module, sounds beep and the cause is logged once.
class LazyAlertSoundPlayer : public AlertSoundPlayer {
public:
    // Empty `moduleFolder`: the folder of the running program, where the module is built and installed.
    explicit LazyAlertSoundPlayer(QString moduleFolder = {});
    ~LazyAlertSoundPlayer() override;

    void play(const QString &path) override;
    void setBeep(std::function<void()> beep) override { m_beep = std::move(beep); }
    // Whether a sound has loaded the module.
    bool isModuleLoaded() const { return m_player != nullptr; }

private:
    AlertSoundPlayer *loadedPlayer();
    void beep();

    QString m_moduleFolder;
    std::function<void()> m_beep;
    QLibrary m_module;
    std::unique_ptr<AlertSoundPlayer> m_player;
    bool m_tried = false;
};
