#pragma once

#include "platform/gta2_places.h"

// GTA2's install places inside a Wine prefix, and whether GTA2 is there for Wine to be started.
class WineGta2Places : public Gta2Places {
public:
    explicit WineGta2Places(QString prefix) : m_prefix(std::move(prefix)) {}

    QStringList installFolders() override;
    QString localPath(const QString &windowsPath) override;

    // Empty when the lobby may start Wine for the prefix: the prefix exists and GTA2's folder holds
    // gta2.exe. Otherwise the line telling the user what was looked for: started, Wine would make the
    // missing prefix, some 700 MB, for a player who may not keep GTA2 there or play under Wine at all.
    static QString gta2Refusal(const QString &prefix, const QString &gta2Folder);

private:
    QString m_prefix;
};
