#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The map files of a GTA2 data folder in the order GTA2 itself finds them. GTA2 numbers its maps in
// the order its file search returns them (on Windows the file system's order, under Wine Wine's), so
// the lobby asks that same search instead of sorting names itself.
class MapLister {
public:
    virtual ~MapLister() = default;

    // The names (not paths) of the "*.mmp" files in `folder`, in GTA2's order; nullopt when the folder
    // cannot be listed.
    virtual std::optional<QStringList> listMaps(const QString &folder) = 0;
};
