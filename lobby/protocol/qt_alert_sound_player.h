#pragma once

#include "alert_sound_player.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QSoundEffect;

// Alert sounds through Qt Multimedia. The default beep is the UI's (the core has no widgets).
class QtAlertSoundPlayer : public QObject, public AlertSoundPlayer {
    Q_OBJECT

public:
    explicit QtAlertSoundPlayer(QObject *parent = nullptr);
    ~QtAlertSoundPlayer() override;

    void play(const QString &path) override;
    void setBeep(std::function<void()> beep) override { m_beep = std::move(beep); }

private:
    void beep();
    QPointer<QSoundEffect> m_playing;
    std::function<void()> m_beep;
};
