/*
 * Plays one alert at a time through a QSoundEffect that is made for each call and parented to the
 * player. A missing file beeps at once, a failed load beeps later from the status handler.
 */
#include "qt_alert_sound_player.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtAlertSoundPlayer::QtAlertSoundPlayer(QObject *parent)
    : QObject(parent)
{
}

QtAlertSoundPlayer::~QtAlertSoundPlayer() = default;

void QtAlertSoundPlayer::beep()
{
    if (m_beep)
        m_beep();
}

void QtAlertSoundPlayer::play(const QString &path)
{
    if (m_playing) {
        m_playing->stop();
        m_playing->deleteLater();
    }
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) {
        beep();
        return;
    }
    // The effect loads in the background: a file it cannot decode turns into the beep then.
    auto *effect = new QSoundEffect(this);
    m_playing = effect;
    connect(effect, &QSoundEffect::statusChanged, this, [this, effect] {
        if (effect->status() == QSoundEffect::Error) {
            // An effect that a newer alert has replaced fails silently.
            if (m_playing == effect)
                beep();
            effect->deleteLater();
        }
    });
    // Set after the connect, so that an error raised while loading reaches the handler.
    effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    effect->play();
}
