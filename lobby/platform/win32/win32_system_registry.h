#pragma once

#include "platform/registry_backend.h"

// The system registry on Windows, through the same Win32 code the Linux lobby's helper runs under Wine:
// GTA2's keys (its HKEY_LOCAL_MACHINE "Software" keys in the 32-bit view) and the lobby's own.
class Win32SystemRegistry : public RegistryBackend {
public:
    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;
};
