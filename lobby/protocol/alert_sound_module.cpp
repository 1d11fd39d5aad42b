#include "alert_sound_module.h"

#include "qt_alert_sound_player.h"

extern "C" Q_DECL_EXPORT AlertSoundPlayer *createAlertSoundPlayer(void (*beep)(void *context), void *context)
{
    auto *player = new QtAlertSoundPlayer;
    player->setBeep([beep, context] { beep(context); });
    return player;
}
