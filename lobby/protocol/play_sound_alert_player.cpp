/*
 * Hands an existing sound file to Windows to play in the background, and calls the beep callback
 * when there is no such file or Windows refuses it.
 */
#include "play_sound_alert_player.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <mmsystem.h>

PlaySoundAlertPlayer::~PlaySoundAlertPlayer()
{
    // A sound still playing would outlive the module that started it.
    PlaySoundW(nullptr, nullptr, 0);
}

void PlaySoundAlertPlayer::play(const QString &path)
{
    // SND_NODEFAULT stops Windows from substituting its own default sound, which leaves the
    // fallback to m_beep.
    const bool played = !path.isEmpty() && QFileInfo(path).isFile()
                        && PlaySoundW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), nullptr,
                                      SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
    if (!played && m_beep)
        m_beep();
}
