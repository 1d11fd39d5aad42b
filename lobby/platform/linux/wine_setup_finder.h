#pragma once

#include "platform/linux/wine_setup.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>

// Every Wine prefix the player may keep GTA2 in: the plain places and those the Wine managers know
// (Lutris, Bottles, PlayOnLinux), each with the Wine build that runs it. Only reads files: the
// managers' files are data, and no path in them is run or written.
class WineSetupFinder {
public:
    // In this order: WINEPREFIX (from `environment`), the prefix above `gta2Folder` (the folder holding
    // the "drive_c" above it), ~/.wine, then Lutris's games, Bottles' bottles (native, then Flatpak) and
    // PlayOnLinux's prefixes, each manager's in the order of their file names. The plain ones only when
    // their folder exists (WINEPREFIX always). One entry per prefix (by its canonical path): the first
    // wins, but a plain entry takes the name, the Wine build (and its problem) and the GTA2 folder of the first
    // manager naming the same prefix. XDG_CONFIG_HOME and XDG_DATA_HOME in `environment` move Lutris's
    // and native Bottles' folders as they move them; their defaults are below `home`.
    static QList<WineSetup> find(const QString &home, const QProcessEnvironment &environment, const QString &gta2Folder);
    // The entry of `setups` for `prefix` (compared as canonical paths); a plain entry named by its path,
    // run by the system's Wine, when none is.
    static WineSetup setupOf(const QString &prefix, const QList<WineSetup> &setups);
};
