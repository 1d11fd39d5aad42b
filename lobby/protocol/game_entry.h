#pragma once

#include <QString>

// One games-list row: the host's nick (the row key, case counts), its flag picture and nine cells.
struct GameEntry {
    QString host;
    int flagPicture = 1;
    QString locked;
    QString version;
    QString ping;
    QString country;
    QString mapDescription;
    QString mmpFile;
    QString hamachi;
    QString comment;
    QString lobbyVersion;

    // Column 0 is the host, 1 to 9 the cells in list order.
    const QString &cell(int column) const
    {
        switch (column) {
        case 1: return locked;
        case 2: return version;
        case 3: return ping;
        case 4: return country;
        case 5: return mapDescription;
        case 6: return mmpFile;
        case 7: return hamachi;
        case 8: return comment;
        case 9: return lobbyVersion;
        default: return host;
        }
    }
};
Q_DECLARE_TYPEINFO(GameEntry, Q_RELOCATABLE_TYPE);
