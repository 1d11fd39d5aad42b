#pragma once

#include "platform/map_lister.h"

#include <QDir>

// The folder's "*.mmp" files sorted by name without regard to case: near enough to the order Wine's
// search gives, without starting Wine (the real listers go through Wine or Win32).
class SortedMapLister : public MapLister {
public:
    std::optional<QStringList> listMaps(const QString &folder) override
    {
        const QDir dir(folder);
        if (folder.isEmpty() || !dir.exists())
            return std::nullopt;
        return dir.entryList({QStringLiteral("*.mmp")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    }
};
