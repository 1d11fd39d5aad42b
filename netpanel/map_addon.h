#pragma once

#include "netpanel_settings.h"

#include <map>
#include <string>

// Swaps a Power map's text file (language + ".gxt") and style-control file ("nyc.gci") into GTA2's
// data folder and puts GTA2's own files back. Rules that keep players' files safe:
// - With a known stock digest, only a file that matches it is backed up (".BAK"), so a backup never
//   holds a map's file. Without one, a file is backed up only when it has no backup yet: the first
//   backup is made before the first swap and is never replaced by a swapped-in file.
// - A file is overwritten by a map's file only when a backup of it exists (or it does not exist).
// - Restoring touches only files this run swapped in and that still hold exactly what was copied
//   there: a stale backup from an earlier run, or a file the player changed since, is left alone.
// - Map files name their files; only plain names inside "data" are copied (DataFileName).
// - A missing or unreadable file is skipped; no failure stops the add-on.
class MapAddon {
public:
    enum class Result { Done, Blocked }; // Blocked: Japanese GTA2 ("j.gxt"), which the add-on cannot serve

    MapAddon(std::wstring dataFolder, const NetpanelSettings &settings)
        : m_data(std::move(dataFolder)), m_settings(settings) {}

    Result apply(const std::wstring &gxtFile, const std::wstring &gciFile);
    void restore();

private:
    void backUp(const std::wstring &file, const std::wstring &backup);
    bool mayReplace(const std::wstring &file, const std::wstring &backup) const;
    bool copyIn(const std::wstring &source, const std::wstring &target, const std::wstring &backup);
    void remember(const std::wstring &target, const std::wstring &backup);
    static void writeLanguageLetter(const std::wstring &path, wchar_t language);

    struct Swap {
        std::wstring backup;
        std::wstring digest; // of the file as the add-on left it
    };

    std::wstring m_data; // ends in a backslash
    const NetpanelSettings &m_settings;
    std::map<std::wstring, Swap> m_swapped; // by the swapped file's name in "data"
};
