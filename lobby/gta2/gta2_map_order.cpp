/*
 * Rebuilds the map numbers by walking the listing of the data folder and reading the head of each
 * map file for its description. A map's position in the list is its number, so no listed name may
 * be dropped or moved. The files are read afresh on each call.
 */
#include "gta2_map_order.h"

#include "gta2/map_file_reader.h"
#include "gta2/map_paths.h"
#include "common/lobby_error.h"

QList<Gta2MapOrder::Entry> Gta2MapOrder::entries() const
{
    QList<Entry> result;
    // Every name GTA2's search returns counts, also one that differs only in case from another.
    for (const QString &name : m_paths.listing(MapFolder::Data)) {
        const auto path = m_paths.path(MapFolder::Data, name);
        if (!path) {
            result.append({QString(), name, true});
            continue;
        }
        const MapFileReader::Contents head = MapFileReader::read(*path, MapFileReader::kHeadSize);
        if (!head.bytes)
            throw LobbyError(QStringLiteral("Unable to read ") + *path + QStringLiteral(": ") + head.error);
        const auto description = MapFileReader::description(*head.bytes);
        if (!description)
            throw LobbyError(*path + QStringLiteral(" has fewer than five lines, so it has no description"));
        result.append({*description, name, false});
    }
    return result;
}

int Gta2MapOrder::numberOf(const QString &description) const
{
    const QList<Entry> maps = entries();
    for (int number = 0; number < maps.size(); ++number) {
        // A refused entry has an empty description, so without the flag an empty search text would
        // match it.
        if (!maps.at(number).refused && maps.at(number).description == description)
            return number;
    }
    // With three maps, numbered 0 to 2, an unknown description gives 3, which is no valid index
    // into entries().
    return int(maps.size());
}
