#pragma once

#include <string>
#include <vector>

// The maps GTA2 offers: the first 100 "*.mmp" files of a data folder in directory-listing order, each
// named by the "Description" key of its [MapFiles] section (empty when it has none).
class MapList {
public:
    static constexpr size_t kMaxMaps = 100;

    static std::vector<std::wstring> descriptions(const std::wstring &dataFolder);
    // The description in the text of one map file (ANSI, as GTA2's files are).
    static std::wstring descriptionOf(const std::string &fileText);
};
