#pragma once

#include <QString>

// The lobby's settings folder, ending with "/": $XDG_CONFIG_HOME/anywhere-lobby/ (by default
// ~/.config/anywhere-lobby/). Windows keeps the settings in its registry and the passwords' key in
// the user's account, so the Windows lobby writes nothing there.
QString lobbySettingsFolder();
