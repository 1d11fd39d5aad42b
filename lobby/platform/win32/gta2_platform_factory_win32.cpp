/*
 * Fills one bundle with the Win32 registry, window driver, shell launcher and map lister; each
 * call makes new objects, which the caller owns through the returned bundle.
 */
#include "platform/gta2_platform_factory.h"

#include "platform/win32/win32_system_registry.h"
#include "platform/win32/win32_map_lister.h"
#include "platform/win32/win32_shell_launcher.h"
#include "platform/win32/win32_window_driver.h"

Gta2PlatformFactory::Services Gta2PlatformFactory::create() const
{
    Services services;
    services.registry = std::make_unique<Win32SystemRegistry>();
    services.windows = std::make_unique<Win32WindowDriver>();
    services.shell = std::make_unique<Win32ShellLauncher>();
    services.maps = std::make_unique<Win32MapLister>();
    return services;
}
