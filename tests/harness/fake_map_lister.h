#pragma once

#include "platform/map_lister.h"

#include <QDir>

// GTA2's map order without Wine: the folder's "*.mmp" files sorted by name without regard to case
// (close to what Wine's search returns), or a list the test scripts. Records the folders asked for.
class FakeMapLister : public MapLister {
public:
    std::optional<QStringList> scripted; // set: every folder lists this
    QStringList asked;

    std::optional<QStringList> listMaps(const QString &folder) override
    {
        asked << folder;
        if (scripted)
            return scripted;
        const QDir dir(folder);
        if (folder.isEmpty() || !dir.exists())
            return std::nullopt;
        return dir.entryList({QStringLiteral("*.mmp")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    }
};
