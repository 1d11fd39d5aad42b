#pragma once

#include "gta2/map_folder.h"
#include "gta2/map_list.h"

class ChatSink;
class MapPaths;
class StatusSink;

// Builds the map list from every map file of one map folder, in GTA2's order, then sorts it.
class MapListBuilder {
public:
    MapListBuilder(MapPaths &paths, StatusSink &status, ChatSink &chat) : m_paths(paths), m_status(status), m_chat(chat) {}

    // Files that cannot be read, are not regular files or are too large for a map file are left out
    // with a chat line. Names that differ only in case are one file to GTA2: they give one row, the
    // first name in GTA2's order, and one chat line naming them all. Throws LobbyError when the maps'
    // keys need more columns than the list has.
    MapList build(MapFolder folder);

private:
    MapPaths &m_paths;
    StatusSink &m_status;
    ChatSink &m_chat;
};
