#pragma once

#include <QString>

// The lobby's settings folder, ending with "/": on Linux $XDG_CONFIG_HOME/anywhere-lobby/ (by default
// ~/.config/anywhere-lobby/), on Windows %APPDATA%\Anywhere Lobby\.
QString lobbySettingsFolder();
