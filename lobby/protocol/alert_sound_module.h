#pragma once

#include <QtGlobal>

class AlertSoundPlayer;

// The entry of the alert sound module (anywhere-lobby-sound), the one part of the lobby that uses Qt
// Multimedia: it is loaded on the first alert sound, so that starting the lobby does not load the
// audio libraries. `beep(context)` is the default beep for a file that cannot be played. The caller
// owns the player and deletes it before unloading the module.
#define LOBBY_ALERT_SOUND_ENTRY "createAlertSoundPlayer"
using CreateAlertSoundPlayer = AlertSoundPlayer *(*)(void (*beep)(void *context), void *context);
