#pragma once

#include "platform/registry_backend.h"

// A registry with nothing in it that takes nothing: every read is empty, every write is refused.
class NullRegistry : public RegistryBackend {
public:
    std::optional<RegValue> read(RegRoot, const QString &, const QString &) override { return std::nullopt; }
    bool write(RegRoot, const QString &, const QString &, const RegValue &) override { return false; }
    DeleteResult remove(RegRoot, const QString &, const QString &) override { return DeleteResult::KeyNotOpenable; }
};
