#pragma once

#include <QString>

// The lobby's settings folder: $XDG_CONFIG_HOME/anywhere-lobby/ (by default ~/.config/anywhere-lobby/).
// Ends with "/".
QString lobbySettingsFolder();
