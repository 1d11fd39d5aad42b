#pragma once

#include "lobby_harness.h"

#include <QStringList>

class CreateGame;

// A lobby ready to host: a GTA2 folder with map files, the probe on a free port, GTA2's programs
// started only in the fake shell.
class HostingWorld {
public:
    HostingWorld();

    Lobby &lobby() { return harness.lobby(); }
    CreateGame &createGame();
    QString dataFolder() const { return harness.gta2Folder() + QStringLiteral("data/"); }

    // A map file whose fifth line carries the description; `extra` lines follow it.
    void addMap(const QString &fileName, const QString &description, const QByteArray &extra = {});
    // Maps "map00.mmp" ... with descriptions "Map 00" ...
    void addMaps(int count);
    // Opens the create-game window's core (no window): the set-up runs, the list is built.
    void open();
    // The value GTA2 reads, or nullopt.
    std::optional<quint32> gta2MapIndex();

    LobbyHarness harness;
};
