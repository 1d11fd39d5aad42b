#pragma once

#include <QString>

// A Wine prefix and the Wine build that runs it, as a Wine manager (Lutris, Bottles, PlayOnLinux) or
// the plain places (WINEPREFIX, ~/.wine) give them.
struct WineSetup {
    // As the player knows it: "Lutris: Grand Theft Auto 2", "Bottles: gta2", "PlayOnLinux: GTA2";
    // "WINEPREFIX" for the environment's; the other plain ones as their path, "~" for the home folder
    // ("~/.wine").
    QString name;
    // The prefix folder, absolute and cleaned.
    QString prefix;
    // The wine program to run for it; empty: the system's "wine" from PATH.
    QString wine;
    // The wineserver of that build (beside `wine` in its bin/); empty: the system's (or, with `wine`
    // set, the one that build finds itself).
    QString wineServer;
    // GTA2's folder when the manager names it (Lutris: the folder of the game's exe), with a slash at
    // its end; else empty.
    QString gta2Folder;
    // Non-empty when the manager's own Wine cannot be used: the line saying why. `wine` and
    // `wineServer` are then empty: the system's Wine is offered instead.
    QString problem;

    friend bool operator==(const WineSetup &, const WineSetup &) = default;
};
