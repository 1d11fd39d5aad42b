#pragma once

#include <QString>

class Lobby;

// The optional GTA2 Manager tool that sits in the GTA2 folder (menu command "Launch GTA2 Manager...").
class Gta2Manager {
public:
    static QString windowTitle() { return QStringLiteral("GTA2 Manager"); }
    static QString fileName() { return QStringLiteral("GTA2MA~1.EXE"); }

    explicit Gta2Manager(Lobby &lobby) : m_lobby(lobby) {}

    // Brings a running GTA2 Manager to the front, or starts the one in the GTA2 folder; when neither
    // can be done, the chat says so in Red.
    void LaunchGTA2Manager();

private:
    bool bringRunningToFront(bool *found);
    bool startFromGta2Folder();

    Lobby &m_lobby;
};
