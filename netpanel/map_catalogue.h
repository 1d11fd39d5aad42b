#pragma once

#include <optional>
#include <string>

// The map files GTA2 lists (data\*.mmp, in listing order) looked up by description: the "Addon"
// values of the last file whose [MapFiles] Description matches.
class MapCatalogue {
public:
    struct Addon {
        std::wstring gciFile;
        std::wstring gxtFile;
        bool power = false;
    };

    // nullopt when no map file matches. Files too big to be map files are passed over.
    static std::optional<Addon> find(const std::wstring &dataFolder, const std::wstring &description);
};
