#pragma once

#include "platform/gta2_places.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Alerts;
class ChatCommands;
class ChatLog;
class CountryTable;
class CreateGame;
class GameJoin;
class GamesList;
class Gta2Install;
class Gta2Manager;
class IrcSession;
class LobbyControls;
class LobbySettingsStore;
class Roster;
class SettingsEditor;
class SetupCheck;
class WindowState;

// The core as the windows see it: what they show (the chat, the controls, the two lists, the stored
// settings) and the actions a button, a menu entry or a key runs. Lobby builds it; the widgets reach
// no other part of the core.
class LobbyFace : public QObject {
    Q_OBJECT

public:
    // What the windows show.
    struct Shown {
        ChatLog &chat;
        LobbyControls &controls;
        Roster &roster;
        GamesList &games;
        WindowState &window;
        const CountryTable &countries;
    };
    // What the settings dialog reads and edits.
    struct Stored {
        LobbySettingsStore &settings;
        SettingsEditor &editor;
        Alerts &alerts;
        Gta2Install &gta2;
        QString homeFolder; // the lobby's own folder, ends with "/"
    };
    // The Tools menu's programs.
    struct Tools {
        Gta2Manager &gta2Manager;
        std::function<std::unique_ptr<SetupCheck>()> newSetupCheck;
    };
    // Where the buttons' actions go.
    struct Actions {
        IrcSession &session;
        ChatCommands &commands;
        GameJoin &gameJoin;
        CreateGame &createGame;
        Tools tools;
        std::function<void()> shutDown;
    };
    LobbyFace(Shown shown, Stored stored, Actions actions, QObject *parent = nullptr);

    ChatLog &chat() const { return m_shown.chat; }
    LobbyControls &controls() const { return m_shown.controls; }
    Roster &roster() const { return m_shown.roster; }
    GamesList &games() const { return m_shown.games; }
    WindowState &window() const { return m_shown.window; }
    const CountryTable &countries() const { return m_shown.countries; }
    Alerts &alerts() const { return m_stored.alerts; }
    LobbySettingsStore &settings() const { return m_stored.settings; }
    SettingsEditor &settingsEditor() const { return m_stored.editor; }
    const QString &homeFolder() const { return m_stored.homeFolder; }
    // The create-game window shows what this prepares and launches through it.
    CreateGame &createGame() const { return m_actions.createGame; }
    QString gta2Folder() const;
    // The copies of GTA2 the player may choose between (several Wine prefixes may hold one).
    QList<Gta2Copy> gta2Copies() const;

    void signIn();
    void signOut();
    // A line typed into the chat input; returns what the input keeps.
    QString send(const QString &line);
    void openCreateGame();
    // A click on a games-list row: the join starts there.
    void clickGame(int row);
    // F8.
    void launchGta2Manager();
    // Tools > Check GTA2 setup: a check not yet started.
    std::unique_ptr<SetupCheck> newSetupCheck() const;
    // The folder browser; `done` hears whether a folder was chosen and stored.
    void browseForGta2Folder(std::function<void(bool accepted)> done);
    // A fault the user cannot fix, told to the server's error log.
    void reportError(const QString &text);
    // Stores settings and layout, then finished() follows; asks first when storing fails.
    void shutDown();

    // The window's part of the shutdown (geometry, column widths), run while the settings are stored.
    void setLayoutWriter(std::function<void()> writer) { m_layoutWriter = std::move(writer); }
    void writeLayout() const;

signals:
    // Everything is stored and the program should end.
    void finished();
    // Nothing stored yet: the player should pick a name and a country before signing in.
    void settingsWanted();

private:
    Shown m_shown;
    Stored m_stored;
    Actions m_actions;
    std::function<void()> m_layoutWriter;
};
