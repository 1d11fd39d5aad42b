#pragma once

#include <QString>

class CountryTable;

// A receiver's reading of one game announcement ("LB" + fields).
struct GameAnnouncement {
    QString hostNick;
    QString versionLabel;
    QString countryCode;
    int countryIndex = 0;
    QString locked;
    QString mmpFile;
    QString mapDescription;
    QString lobbyVersion;
    QString hamachiNetwork;
    QString comment;

    // Reads `text` sent by `hostNick`. Throws LobbyError when the tail holds text after its tenth "/".
    static GameAnnouncement read(const QString &hostNick, const QString &text, const CountryTable &countries);

    // "0" 9.6, "1" 10.3, "2" 10.5, "3" 9.6F, anything else "?".
    static QString versionLabelFor(const QString &code);
};
