#include "platform/kept_gta2_values_text.h"

// GTA2's settings live under HKEY_LOCAL_MACHINE, which Windows lets only administrators write.
QString keptGta2ValuesText()
{
    return QStringLiteral("Your settings are stored. Windows refused to write GTA2's player name into GTA2's settings; it is kept and "
                          "will be written before GTA2 starts. If this is a registry related error then try logging in to windows as "
                          "administrator.");
}
