#pragma once

#include <QString>

// Run-time state the main window establishes at start-up and other parts read.
struct RunState {
    QString countryCode;      // the user's two-letter country, or empty
    QString gta2Language;     // GTA2's Language value, read once at start-up
    bool behindRouter = true; // every local address is private
    QString routerFlag() const { return behindRouter ? QStringLiteral("R") : QStringLiteral("-"); }
    QString joinAddress;      // from the command line; "127.0.0.1" when hosting
    bool windowActive = false;
    bool windowMinimized = false;
    bool windowVisible = true;   // false while the window is in the tray
};
