#pragma once

#include "platform/map_lister.h"
#include "platform/shell_launcher.h"
#include "platform/window_driver.h"
#include "platform/registry_backend.h"

#include <QString>
#include <functional>
#include <memory>

// Builds the platform's ways into GTA2's world: GTA2's registry (HKEY_LOCAL_MACHINE and the non-lobby
// HKEY_CURRENT_USER keys as GTA2 sees them), the windows of GTA2 and its tools, the shell that
// starts them and GTA2's own search for its map files. On Windows these are the system's own; on
// Linux they all work inside GTA2's Wine prefix through one helper process, started when first needed
// and only for a prefix that exists and holds GTA2 (the registry's reads need none: see WineGta2Registry).
struct Gta2PlatformFactory {
    std::function<QString()> gta2Folder;         // the current GTA2 folder (picks the Wine prefix)
    std::function<void(const QString &)> notify; // one chat line when the platform cannot be reached
    std::function<void(const QString &)> progress; // one chat line when a journey waits for it to start
    QString logFolder;                           // where Wine's own output may be kept

    struct Services {
        std::unique_ptr<RegistryBackend> registry;
        std::unique_ptr<WindowDriver> windows;
        std::unique_ptr<ShellLauncher> shell;
        std::unique_ptr<MapLister> maps;
    };
    Services create() const;
};
