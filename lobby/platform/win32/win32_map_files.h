#pragma once

#include <string>
#include <vector>

// GTA2's own search for its maps, "<folder>\*.mmp" through FindFirstFile, shared by the Windows lobby
// and the helper the Linux lobby runs under Wine: GTA2 numbers its maps in the order it returns.
class Win32MapFiles {
public:
    enum class Outcome { Listed, NoFolder, Failed };

    struct Listing {
        Outcome outcome = Outcome::Failed;
        std::vector<std::wstring> names; // files only, in the order the search returned them
        unsigned long error = 0;         // the Win32 error code when Failed
    };

    static Listing list(const std::wstring &folder);
};
