#pragma once

#include <QString>
#include <functional>
#include <optional>

class Lobby;

// The GTA2 installation: its folder, executable and version.
class Gta2Install {
public:
    explicit Gta2Install(Lobby &lobby) : m_lobby(lobby) {}

    // The GTA2 folder, always ending with the separator ("/" here), or empty.
    QString folder() const { return m_folder; }
    void setFolder(const QString &folder);
    QString executable() const { return m_folder + QStringLiteral("gta2.exe"); }
    bool hasExecutable() const;

    // Refreshes the version label and code from the executable.
    void DisplayVerInfo();
    QString versionLabel() const { return m_versionLabel; }
    QString versionCode() const { return m_versionCode; }

    // The start-up search: the stored folder first, then the usual install places.
    QString searchFolder();

    // Writes GTA2's network settings for the join address (empty: a local-network search).
    void WriteGTA2NetworkSettings(const QString &joinAddress);
    // Starts GTA2 to join the game at `address` (the command-line join).
    void LaunchGTA2Join(const QString &address);
    // Deletes the single-player test's one-shot Debug values when present.
    void deleteDebugValues();

    // The sound-bank check; a folder without sound banks opens the folder dialog.
    void CheckAudioFiles();
    // Whether the lobby can write into the GTA2 folder; a failure is shown in the chat.
    bool WriteTest();

    // The folder dialog; `done(true)` when a folder was accepted (and stored).
    void BrowseForGTA2Folder(std::function<void(bool accepted)> done);
    bool browseCancelled = false;
    // GTA2's player name as the settings dialog holds it (txtGTA2name); written with the network settings.
    // Read from GTA2's registry on first need when nobody has set it.
    QString playerName();
    void setPlayerName(const QString &name) { m_playerName = name; }

private:
    Lobby &m_lobby;
    QString m_folder;
    QString m_versionLabel = QStringLiteral("?");
    QString m_versionCode = QStringLiteral("?");
    std::optional<QString> m_playerName;
};
