#include "platform/kept_gta2_values_text.h"

// GTA2's registry is its Wine prefix's: without Wine, or without a prefix holding GTA2, nothing is written.
QString keptGta2ValuesText()
{
    return QStringLiteral("Your settings are stored. GTA2's player name will be written into GTA2's settings once its Wine prefix can be "
                          "used: install Wine if it is missing, then run GTA2 once with Wine to make the prefix, or set WINEPREFIX to "
                          "the prefix that holds GTA2.");
}
