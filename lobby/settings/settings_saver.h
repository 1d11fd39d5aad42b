#pragma once

#include "settings/lobby_settings.h"
#include "settings/setting_keys.h"

#include <QString>

class LobbySettingsStore;

// What the settings dialog holds when OK is pressed. The record carries the boxes that have a setting of
// their own: userName (IRC name box), gta2Folder (folder box), countryCode/location1Code/location2Code
// (codes of the selected rows), pingLimit (the box's text), the check boxes, the alert rows and wordAlert.
struct SettingsForm {
    LobbySettings record;
    QString password;     // the NickServ password box
    QString gta2Name;     // GTA2's player name box
    int serverChoice = 0; // position selected in the server drop-down
};

// The run-time values that OK sets, each at its point in the order.
struct SettingsRunValues {
    QString wantedNick;
    QString gta2Folder;
    qint16 serverIndex = 0;
    QString ircPassword;
    QString countryCode;
    bool gta2NameKept = false; // GTA2's registry did not take the player name: it waits (KeptGta2Values)
};

// Stores the dialog's values in the order OK always stored them (GTA2's player name, then the settings
// table's order). A failure of the lobby's own settings stops there: values written before it stay
// written and `run` keeps what was applied. GTA2's registry refusing the name stops nothing: the name
// is kept for later.
class SettingsSaver {
public:
    explicit SettingsSaver(LobbySettingsStore &store);

    // Throws LobbyError (26001 for a refusal of the lobby's own settings, naming the value refused).
    void save(const SettingsForm &form, SettingsRunValues &run);

private:
    void storeValue(const SettingKey &key, const SettingsForm &form, SettingsRunValues &run);

    LobbySettingsStore &m_store;
};
