#pragma once

#include "common/setup_check_line.h"

#include <QString>

// GTA2's folder as the setup check sees it: the folder itself, gta2.exe and its version, the sound
// banks, the maps against the 100 GTA2 lists, and whether the lobby may write there. Only reads.
SetupCheckLines gta2FolderFindings(const QString &folder);

// GTA2's network window lists at most this many maps.
inline constexpr int kGta2MapLimit = 100;
