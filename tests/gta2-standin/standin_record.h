#pragma once

#include <string>

// The stand-in's record: one "key=value" line per event, UTF-8, appended and flushed at once so that
// a test can read it while the stand-in runs. The file is $GTA2_STANDIN_RECORD, or standin-record.txt
// beside the executable.
//
// Keys: command_line, mode (network|single), title, player_name, tcpip_address, use_connection
// (valid|invalid), map_index_read, maps, map_index (written on a selection), create_pressed (count),
// hosting / hosting_failed (enumeration port), enum_answered / enum_answer_failed (return port),
// enum_rejected (reason), debug.<value name> (single-player run), closed; the session_* keys of
// session_link.h. A registry value that does
// not exist is recorded as "<missing>".
class StandinRecord {
public:
    static void write(const std::wstring &key, const std::wstring &value);
    static void write(const std::string &key, const std::string &value); // UTF-8 texts
};
