/*
 * Builds the platform's alert sound player behind a C entry point; `beep` and `context` must stay
 * valid while the player may beep.
 */
#include "alert_sound_module.h"

#ifdef Q_OS_WIN
#include "play_sound_alert_player.h"
using ModulePlayer = PlaySoundAlertPlayer;
#else
#include "qt_alert_sound_player.h"
using ModulePlayer = QtAlertSoundPlayer;
#endif

extern "C" Q_DECL_EXPORT AlertSoundPlayer *createAlertSoundPlayer(void (*beep)(void *context), void *context)
{
    auto *player = new ModulePlayer;
    player->setBeep([beep, context] { beep(context); });
    return player;
}
