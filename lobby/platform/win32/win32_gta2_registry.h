#pragma once

#include "platform/registry_backend.h"

// GTA2's registry on Windows: the system registry through the same Win32 code the Linux lobby's helper
// runs under Wine (GTA2's HKEY_LOCAL_MACHINE "Software" keys in the 32-bit view).
class Win32Gta2Registry : public RegistryBackend {
public:
    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;
};
