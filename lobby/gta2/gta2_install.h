#pragma once

#include "platform/gta2_places.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class ChatSink;
class LobbySettingsStore;
class LocalPlayer;
class Prompter;

// The GTA2 installation: its folder, executable and version.
class Gta2Install {
public:
    // `lobbyFolder` is the lobby's own folder, stored with GTA2's network settings. `places` are where
    // the start-up search looks when the stored folder does not hold GTA2.
    Gta2Install(LobbySettingsStore &settings, LocalPlayer &player, ChatSink &chat, Prompter &prompter, Gta2Places &places,
                QString lobbyFolder);

    // The lobby's own folder (keep.ini, netpanel.exe).
    QString lobbyFolder() const { return m_lobbyFolder; }
    // The GTA2 folder, always ending with the separator ("/" here), or empty.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString executable() const { return m_folder + QStringLiteral("gta2.exe"); }
    bool hasExecutable() const;

    // Refreshes the version label and code from the executable.
    void refreshVersion();
    QString versionLabel() const { return m_versionLabel; }
    QString versionCode() const { return m_versionCode; }

    // The start-up search: the stored folder first, then the usual install places.
    QString searchFolder();
    // Every copy of GTA2 this system holds (on Linux, one per Wine prefix that holds it).
    QList<Gta2Copy> copies();

    // Before a sign-in: refreshes the version, then makes sure the folder holds gta2.exe, asking for the
    // folder until it does. `answer(false)` when the user cancelled the question.
    void checkBeforeSignIn(std::function<void(bool found)> answer);

    // Before a launch: when the folder lacks gta2.exe the folder dialog opens once; `answer(found)`,
    // once GTA2's registry can answer without a slow start in the way.
    void ensureBeforeLaunch(std::function<void(bool found)> answer);

    // Writes GTA2's network settings for the join address (empty: a local-network search).
    void writeNetworkSettings(const QString &joinAddress);
    // Deletes the single-player test's one-shot Debug values when present.
    void deleteDebugValues();

    // The sound-bank check; a folder without sound banks opens the folder dialog.
    void checkAudioFiles();
    // Whether the lobby can write into the GTA2 folder; a failure is shown in the chat.
    bool writeTest();

    // The folder dialog; `done(true)` when a folder was accepted (and stored).
    void browseForFolder(std::function<void(bool accepted)> done);
    // The map being hosted or joined ("-" or empty for none); map keeping keeps it in GTA2's data folder.
    QString selectedMapFile() const { return m_selectedMapFile; }
    void setSelectedMapFile(const QString &name) { m_selectedMapFile = name; }

    // GTA2's player name as the settings dialog holds it (txtGTA2name); written with the network settings.
    // On first need when nobody has set it: the name kept for GTA2's registry, else the registry's.
    QString playerName();
    void setPlayerName(const QString &name) { m_playerName = name; }
    // Writes what GTA2's registry could not take when it was set (KeptGta2Values); what it still
    // refuses waits for the next time. Never throws.
    void writeKeptValues();

private:
    void requireExecutable(std::function<void(bool found)> answer);

    LobbySettingsStore &m_settings;
    LocalPlayer &m_player;
    ChatSink &m_chat;
    Prompter &m_prompter;
    Gta2Places &m_places;
    QString m_lobbyFolder;
    QString m_folder;
    QString m_versionLabel = QStringLiteral("?");
    QString m_versionCode = QStringLiteral("?");
    std::optional<QString> m_playerName;
    QString m_selectedMapFile;
};
