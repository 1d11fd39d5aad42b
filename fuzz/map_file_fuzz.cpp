// Arbitrary bytes as a downloaded map file: its lines, key lines and description as the map list and
// GTA2's numbering read them, every key into a map list (whose overflow must be a LobbyError, not a
// crash), and each line as a map file name.
#include "common/lobby_error.h"
#include "gta2/map_file_name.h"
#include "gta2/map_file_reader.h"
#include "gta2/map_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const QStringList lines = MapFileReader::lines(bytes);
    for (const QString &line : lines) {
        if (line.size() > MapFileReader::kMaxLineLength)
            std::abort();
        (void)MapFileName::refusal(line);
        (void)MapFileName::shown(line);
    }

    const auto description = MapFileReader::description(bytes);
    if (description.has_value() != (lines.size() >= 5) || (description && description->size() > 100))
        std::abort();

    MapList list;
    const int row = list.addRow(QStringLiteral("fuzz.mmp"));
    try {
        for (const MapFileReader::KeyLine &line : MapFileReader::keyLines(bytes))
            list.setValue(row, line.key, line.value);
    } catch (const LobbyError &) {
        // More keys than columns: the list building's own failure.
    }
    list.finish();
    if (list.headers().size() > MapList::kColumns || list.row(0).size() != MapList::kColumns || list.fileName(0) != QLatin1String("fuzz.mmp"))
        std::abort();
    return 0;
}
