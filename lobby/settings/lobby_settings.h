#pragma once

#include <QString>

// The settings record: one field per value of the program key that the settings dialog edits.
// Check boxes are 0 or 1. Filled by the settings load, written by the dialog's OK.
struct LobbySettings {
    QString Username;
    QString GTA2folder;
    QString Country;
    QString Location1;
    QString Location2;
    QString Ping = QStringLiteral("150");
    int PingHost = 0;
    int NETPANEL = 0;
    int Reconnect = 0;
    int ConnectOnStartup = 0;
    int Timestamp = 1;
    int chkMuteAlertSound = 0;
    int Flash1 = 1, Flash2 = 1, Flash3 = 1;
    int chkSoundLocation1 = 1, chkSoundLocation2 = 1, chkSoundPing = 1, chkSoundWordAlert = 1,
        chkSoundPrivmsg = 1, chkSoundJoin = 1;
    QString SoundLocation1, SoundLocation2, SoundPing, SoundWordAlert, SoundPrivmsg, SoundJoin;
    QString txtWordAlert;
};
