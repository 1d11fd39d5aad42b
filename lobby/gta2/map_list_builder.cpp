#include "map_list_builder.h"

#include "gta2/map_file_reader.h"
#include "gta2/map_paths.h"
#include "gta2/status_sink.h"
#include "common/chat_sink.h"

MapList MapListBuilder::build(MapFolder folder)
{
    m_status.addStatus(QStringLiteral("Using ") + m_paths.shown(folder) + QStringLiteral(" to build the MMP list"));
    MapList list;
    for (const QString &name : m_paths.maps(folder)) {
        const auto path = m_paths.path(folder, name);
        if (!path)
            continue;
        QString error;
        const auto bytes = MapFileReader::read(*path, MapFileReader::kMaxFileSize + 1, &error);
        if (!bytes) {
            m_chat.show(ChatColour::Red, QStringLiteral("Skipped the map file ") + *path + QStringLiteral(": ") + error);
            continue;
        }
        if (bytes->size() > MapFileReader::kMaxFileSize) {
            m_chat.show(ChatColour::Red, QStringLiteral("Skipped the map file ") + *path
                                             + QStringLiteral(": it is larger than 1 MiB, too large for a map file"));
            continue;
        }
        const int row = list.addRow(name);
        for (const MapFileReader::KeyLine &line : MapFileReader::keyLines(*bytes))
            list.setValue(row, line.key, line.value);
    }
    list.finish();
    return list;
}
