#pragma once

#include "platform/gta2_places.h"

// GTA2's install places inside a Wine prefix.
class WineGta2Places : public Gta2Places {
public:
    explicit WineGta2Places(QString prefix) : m_prefix(std::move(prefix)) {}

    QStringList installFolders() override;
    QString localPath(const QString &windowsPath) override;

private:
    QString m_prefix;
};
