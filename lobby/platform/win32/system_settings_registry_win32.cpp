/*
 * Makes the settings' registry backend, a new Win32SystemRegistry that the caller owns.
 */
#include "platform/system_settings_registry.h"

#include "platform/win32/win32_system_registry.h"

std::unique_ptr<RegistryBackend> createSystemSettingsRegistry()
{
    return std::make_unique<Win32SystemRegistry>();
}
