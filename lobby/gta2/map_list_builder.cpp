/*
 * Turns one folder's maps into a finished list: each group of names differing only in case is
 * reduced to its first name, whose file is read, checked and split into key lines that fill a row.
 * A problem with one file costs only that file its row, whereas an exception from the list ends
 * the whole build.
 */
#include "map_list_builder.h"

#include "gta2/map_file_name.h"
#include "gta2/map_file_reader.h"
#include "gta2/map_paths.h"
#include "gta2/status_sink.h"
#include "common/chat_sink.h"

#include <QDir>

namespace {

// "a", "b" and "c", each as a chat line may show it.
QString quotedList(const QStringList &names)
{
    // Needs at least one name, as takeLast() must have something to take; the caller passes two or
    // more. Three names give "a", "b" and "c".
    QStringList quoted;
    for (const QString &name : names)
        quoted.append(QLatin1Char('"') + MapFileName::shown(name) + QLatin1Char('"'));
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

MapList MapListBuilder::build(MapFolder folder)
{
    m_status.addStatus(QStringLiteral("Using ") + m_paths.shown(folder) + QStringLiteral(" to build the MMP list"));
    MapList list;
    for (const QStringList &files : m_paths.mapFiles(folder)) {
        const QString &name = files.constFirst();
        if (files.size() > 1)
            m_chat.show(ChatColour::Red, m_paths.shown(folder) + QStringLiteral(" holds ") + quotedList(files)
                                             + QStringLiteral(", whose names differ only in case: they are one file to GTA2, which will see only one of "
                                                              "them.  The list shows \"")
                                             + MapFileName::shown(name) + QStringLiteral("\"; rename or remove the other")
                                             + (files.size() > 2 ? QStringLiteral("s.") : QStringLiteral(".")));
        const auto path = m_paths.path(folder, name);
        // No message here, since path() has already reported the refusal in the chat.
        if (!path)
            continue;
        // Asks for one byte beyond the limit, so that a file of exactly 1048576 bytes is accepted
        // while a larger one shows itself by yielding 1048577.
        const MapFileReader::Contents file = MapFileReader::read(*path, MapFileReader::kMaxFileSize + 1);
        if (!file.bytes) {
            m_chat.show(ChatColour::Red, QStringLiteral("Skipped the map file ") + QDir::toNativeSeparators(*path) + QStringLiteral(": ") + file.error);
            continue;
        }
        const QByteArray &bytes = *file.bytes;
        if (bytes.size() > MapFileReader::kMaxFileSize) {
            m_chat.show(ChatColour::Red, QStringLiteral("Skipped the map file ") + QDir::toNativeSeparators(*path)
                                             + QStringLiteral(": it is larger than 1 MiB, too large for a map file"));
            continue;
        }
        // Added only after all the checks, so a skipped file leaves no row of dashes behind.
        const int row = list.addRow(name);
        for (const MapFileReader::KeyLine &line : MapFileReader::keyLines(bytes))
            list.setValue(row, line.key, line.value);
    }
    list.finish();
    return list;
}
