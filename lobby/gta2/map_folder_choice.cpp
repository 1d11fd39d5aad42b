/*
 * Decides between the two map folders by counting maps, and moves files so that the chosen one
 * holds the collection. A small "data" with nothing parked is used at once. Otherwise "data" is
 * copied to the parking folder, whose count then decides whether everything moves back.
 */
#include "map_folder_choice.h"

#include "gta2/checked_files.h"
#include "gta2/map_paths.h"
#include "gta2/map_write_test.h"
#include "gta2/status_sink.h"
#include "common/lobby_error.h"

#include <QDir>

MapFolder MapFolderChoice::choose()
{
    int inData = countData();
    const bool nothingParked = m_paths.maps(MapFolder::TempMmp).isEmpty();
    // With nothing parked, up to 100 maps stay where they are and no file is touched.
    if (nothingParked && inData < 101)
        return MapFolder::Data;
    if (nothingParked && !m_paths.tempFolderExists()) {
        if (!m_paths.makeTempFolder())
            throw LobbyError(QStringLiteral("Unable to make the directory ") + m_paths.folder(MapFolder::TempMmp));
        m_status.addStatus(QStringLiteral("Made directory ") + QDir::toNativeSeparators(m_paths.folder(MapFolder::TempMmp)));
    }

    // The copy comes before the parked count, so that count covers both folders' maps.
    if (MapWriteTest(m_paths.gta2Folder(), m_status).passes()) {
        transfer(MapFolder::Data, MapFolder::TempMmp, false);
        m_status.addStatus(QStringLiteral("Copied ") + m_paths.shown(MapFolder::Data) + QStringLiteral("*.mmp to ") + m_paths.shown(MapFolder::TempMmp));
    }
    const int parked = int(m_paths.maps(MapFolder::TempMmp).size());
    m_status.addStatus(QStringLiteral("There are ") + QString::number(parked) + QStringLiteral(" MMP files in ") + m_paths.shown(MapFolder::TempMmp));
    // A collection that fits goes back into "data" whole.
    if (inData < 96 && parked < 96) {
        // With 60 maps in "data" and 30 different ones parked, the copy makes 90 parked and all
        // move back. With 40 different ones it makes 100, and the parking folder is used.
        if (parked > 0) {
            transfer(MapFolder::TempMmp, MapFolder::Data, true);
            m_status.addStatus(QStringLiteral("Moved ") + m_paths.shown(MapFolder::TempMmp) + QStringLiteral("*.mmp to ") + m_paths.shown(MapFolder::Data));
            // Counts again because the move changed the folder, and single files may have failed
            // to move.
            inData = countData();
        }
        if (inData < 100)
            return MapFolder::Data;
    }
    return MapFolder::TempMmp;
}

int MapFolderChoice::countData()
{
    const int count = int(m_paths.maps(MapFolder::Data).size());
    m_status.addStatus(QStringLiteral("There are ") + QString::number(count) + QStringLiteral(" MMP files in ") + m_paths.shown(MapFolder::Data));
    return count;
}

// Copies (or moves) every map of one folder into the other, overwriting; failures are reported per file.
void MapFolderChoice::transfer(MapFolder from, MapFolder to, bool moving)
{
    for (const auto &[source, target] : m_paths.transfers(from, to, m_paths.mapFiles(from)))
        moving ? m_files.move(source, target) : m_files.copy(source, target);
}
