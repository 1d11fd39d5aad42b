#pragma once

#include "settings/memory_registry.h"

#include <QHash>

// GTA2's registry for tests: in memory, counting what the lobby asks of it, and able to act like a
// registry that refuses writes or one that cannot be reached at all (Wine missing).
class WatchedRegistry : public MemoryRegistry {
public:
    bool refuseWrites = false;
    bool gone = false;          // unreachable: reads find nothing, writes are refused
    int prepared = 0;

    int reads(const QString &name) const { return m_reads.value(name.toLower()); }

    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override
    {
        ++m_reads[name.toLower()];
        return gone ? std::nullopt : MemoryRegistry::read(root, keyPath, name);
    }
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override
    {
        return !gone && !refuseWrites && MemoryRegistry::write(root, keyPath, name, value);
    }
    void prepare() override { ++prepared; }
    bool unavailable() const override { return gone; }

private:
    QHash<QString, int> m_reads;
};
