#pragma once

#include "platform/gta2_places.h"
#include "platform/linux/wine_setup.h"

#include <functional>

// GTA2's install places inside a Wine prefix, the copies of GTA2 in the prefixes the player's Wine
// managers keep, and whether GTA2 is there for Wine to be started.
class WineGta2Places : public Gta2Places {
public:
    using SetupSource = std::function<QList<WineSetup>()>;

    // `setups` lists the prefixes to look for copies in (none when unset).
    explicit WineGta2Places(QString prefix, SetupSource setups = {}) : m_prefix(std::move(prefix)), m_setups(std::move(setups)) {}

    // The prefix's program-files places, then the folders of the copies in other prefixes.
    QStringList installFolders() override;
    QString localPath(const QString &windowsPath) override;
    QList<Gta2Copy> copies() override;

    // The setups that hold gta2.exe, each with its GTA2 folder filled in: the one the manager names,
    // else the first of the usual program-files places in its prefix that holds it.
    static QList<WineSetup> holdingGta2(const QList<WineSetup> &setups);

    // Empty when the lobby may start Wine for the prefix: the prefix exists and GTA2's folder holds
    // gta2.exe. Otherwise the line telling the user what was looked for: started, Wine would make the
    // missing prefix, some 700 MB, for a player who may not keep GTA2 there or play under Wine at all.
    static QString gta2Refusal(const QString &prefix, const QString &gta2Folder);

private:
    static QStringList usualFolders(const QString &prefix);

    QString m_prefix;
    SetupSource m_setups;
};
