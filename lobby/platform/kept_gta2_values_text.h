#pragma once

#include <QString>

// The chat line after the settings dialog's OK when GTA2's registry did not take GTA2's player name and
// the lobby keeps it to write later: what makes GTA2's registry usable, in the platform's own terms.
QString keptGta2ValuesText();
