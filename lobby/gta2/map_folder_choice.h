#pragma once

#include "gta2/map_folder.h"

class CheckedFiles;
class MapPaths;
class StatusSink;

// Chooses the folder the map list is built from: "data" when the whole collection fits there, otherwise
// "data/tempMMP", which then receives a copy of every map of "data" so it holds the whole collection.
class MapFolderChoice {
public:
    MapFolderChoice(MapPaths &paths, CheckedFiles &files, StatusSink &status) : m_paths(paths), m_files(files), m_status(status) {}

    // Runs after the map keeping, once the write test has passed (without it the caller uses "data").
    // Throws LobbyError when "data/tempMMP" is needed and cannot be made.
    MapFolder choose();

private:
    int countData();
    void transfer(MapFolder from, MapFolder to, bool moving);

    MapPaths &m_paths;
    CheckedFiles &m_files;
    StatusSink &m_status;
};
