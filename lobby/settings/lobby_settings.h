#pragma once

#include <QString>

// The settings record: one field per value of the program key that the settings dialog edits.
// Check boxes are 0 or 1. Filled by the settings load, written by the dialog's OK.
struct LobbySettings {
    QString userName;
    QString gta2Folder;
    QString countryCode;
    // The countries whose games and players are announced: country codes too.
    QString location1Code;
    QString location2Code;
    QString pingLimit = QStringLiteral("150"); // a host answering within it sounds the ping alert
    int pingHostEnabled = 0;
    int netPanelEnabled = 0;
    int reconnect = 0;
    int connectOnStartup = 0;
    int timestamps = 1;
    int alertSoundMuted = 0;
    int location1Flash = 1, location2Flash = 1, pingFlash = 1;
    int location1SoundOn = 1, location2SoundOn = 1, pingSoundOn = 1, wordAlertSoundOn = 1, privmsgSoundOn = 1, joinSoundOn = 1;
    QString location1SoundFile, location2SoundFile, pingSoundFile, wordAlertSoundFile, privmsgSoundFile, joinSoundFile;
    QString wordAlert;
};
