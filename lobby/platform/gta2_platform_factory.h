#pragma once

#include "settings/registry_backend.h"

#include <QString>
#include <functional>
#include <memory>

// Builds the platform's GTA2 registry: HKEY_LOCAL_MACHINE and the non-lobby HKEY_CURRENT_USER keys as
// GTA2 sees them (on Windows the system registry, on Linux the registry of GTA2's Wine prefix).
struct Gta2RegistryFactory {
    std::function<QString()> gta2Folder;         // the current GTA2 folder (picks the Wine prefix)
    std::function<void(const QString &)> notify; // one chat line when the registry cannot be reached
    QString logFolder;                           // where Wine's own output may be kept

    std::unique_ptr<RegistryBackend> create() const;
};
