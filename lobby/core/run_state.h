#pragma once

#include <QString>
#include <optional>

// Run-time state the main window establishes at start-up and other parts read.
struct RunState {
    QString countryCode;      // the user's two-letter country, or empty
    // GTA2's Language value, read on first need: reading GTA2's registry may have to wait for Wine.
    std::optional<QString> gta2Language;
    bool behindRouter = true; // every local address is private
    QString routerFlag() const { return behindRouter ? QStringLiteral("R") : QStringLiteral("-"); }
    QString joinAddress;      // from the command line; "127.0.0.1" when hosting
    bool windowActive = false;
    bool windowMinimized = false;
    bool windowVisible = true;   // false while the window is in the tray
};
