#pragma once

#include <QString>
#include <functional>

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

    // The folder dialog; `done(true)` when a folder was accepted (and stored).
    void BrowseForGTA2Folder(std::function<void(bool accepted)> done);
    bool browseCancelled = false;

private:
    Lobby &m_lobby;
    QString m_folder;
    QString m_versionLabel = QStringLiteral("?");
    QString m_versionCode = QStringLiteral("?");
};
