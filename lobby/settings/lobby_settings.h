#pragma once

#include "settings/alert_row.h"

#include <QString>
#include <array>

// The settings record: one field per value of the program key that the settings dialog edits.
// Filled by the settings load, written by the dialog's OK.
struct LobbySettings {
    QString userName;
    QString gta2Folder;
    QString countryCode;
    // The countries whose games and players are announced: country codes too.
    QString location1Code;
    QString location2Code;
    QString pingLimit = QStringLiteral("150"); // a host answering within it sounds the ping alert
    bool pingHostEnabled = false;
    bool netPanelEnabled = false;
    bool reconnect = false;
    bool connectOnStartup = false;
    bool timestamps = true;
    bool alertSoundMuted = false;
    std::array<AlertRow, kAlertKinds> alerts;
    QString wordAlert;

    AlertRow &alert(AlertKind kind) { return alerts[std::size_t(kind)]; }
    const AlertRow &alert(AlertKind kind) const { return alerts[std::size_t(kind)]; }
};
