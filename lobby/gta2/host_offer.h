#pragma once

#include <QString>

// What a host launch offers the channel: the values of the user's game that its announcement carries.
// The launch fills it; the lobby protocol keeps it while the game lives.
struct HostOffer {
    QString mapDescription;
    QString mmpFile;
    QString locked = QStringLiteral("N");          // "Y" when a password protects the game
    QString password;                              // empty when not locked
    QString hamachiNetwork = QStringLiteral("-");
    QString hamachiPassword;
    QString comment = QStringLiteral("-");
    int lastMapIndex = 0;                          // GTA2's number of the map, 0-based
};
