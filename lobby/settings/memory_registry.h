#pragma once

#include "platform/registry_backend.h"
#include "settings/registry_hive.h"

// A registry that lives in memory only (tests, and a stand-in where nothing may be persisted).
class MemoryRegistry : public RegistryBackend {
public:
    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override
    {
        const RegValue *value = m_hive.find(root, keyPath, name);
        return value ? std::optional<RegValue>(*value) : std::nullopt;
    }
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override
    {
        m_hive.set(root, keyPath, name, value);
        return true;
    }
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override
    {
        switch (m_hive.remove(root, keyPath, name)) {
        case RegistryHive::RemoveResult::Removed:
            return DeleteResult::Deleted;
        case RegistryHive::RemoveResult::NoKey:
            return DeleteResult::KeyNotOpenable;
        case RegistryHive::RemoveResult::NoValue:
            break;
        }
        return DeleteResult::ValueNotDeleted;
    }

    RegistryHive &hive() { return m_hive; }

private:
    RegistryHive m_hive;
};
