#pragma once

#include <QList>
#include <QString>

class MapPaths;

// GTA2's own numbering of the maps in "data": the lister's order, from 0, each map known by the
// description on its fifth line. The host launch turns the chosen map into GTA2's "map_index" with it.
class Gta2MapOrder {
public:
    struct Entry {
        QString description;
        QString fileName;
        bool refused = false; // its name may not become a path: it keeps its number but is never chosen
    };

    explicit Gta2MapOrder(MapPaths &paths) : m_paths(paths) {}

    // Every map file of "data" in GTA2's order, as its search returns them (each of two names that
    // differ only in case too). A name that may not become a path keeps its place unread, so
    // the numbers of the maps after it stay right. Throws LobbyError for a map
    // that cannot be read or has fewer than five lines.
    QList<Entry> entries() const;

    // The number GTA2 gives the first map with exactly this description; the number of maps when none
    // has it.
    int numberOf(const QString &description) const;

private:
    MapPaths &m_paths;
};
