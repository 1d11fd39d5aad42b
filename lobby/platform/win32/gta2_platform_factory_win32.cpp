#include "platform/gta2_registry_factory.h"

#include "platform/win32/win32_gta2_registry.h"

std::unique_ptr<RegistryBackend> Gta2RegistryFactory::create() const
{
    return std::make_unique<Win32Gta2Registry>();
}
