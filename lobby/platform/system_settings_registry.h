#pragma once

#include "platform/registry_backend.h"

#include <memory>

// Where the system keeps programs' settings, for the lobby's own keys (HKEY_CURRENT_USER
// "Software\Anywhere Lobby"): Windows' registry. Null on Linux, which has none: the lobby's settings
// file keeps them there.
std::unique_ptr<RegistryBackend> createSystemSettingsRegistry();
