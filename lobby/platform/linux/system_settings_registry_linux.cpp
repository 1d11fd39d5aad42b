/*
 * Returns null on Linux, so callers must cope without a backend.
 */
#include "platform/system_settings_registry.h"

std::unique_ptr<RegistryBackend> createSystemSettingsRegistry()
{
    return nullptr;
}
