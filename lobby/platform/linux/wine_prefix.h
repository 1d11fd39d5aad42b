#pragma once

#include <QString>

// The Wine prefix GTA2 lives in, and paths inside it.
class WinePrefix {
public:
    // WINEPREFIX when set; else the folder holding the "drive_c" above the GTA2 folder; else ~/.wine.
    static QString choose(const QString &gta2Folder);
    // The same for the given home folder and WINEPREFIX value.
    static QString choose(const QString &gta2Folder, const QString &home, const QString &winePrefix);
    // The prefix a GTA2 folder lies in: the folder holding the innermost "drive_c" above it; empty for a
    // folder that is not absolute or lies in no "drive_c".
    static QString above(const QString &gta2Folder);
    // "C:\\Program Files\\GTA2\\gta2.exe" in `prefix` as a Unix path; names are matched without regard
    // to case as Windows does. Empty for a text that is not an absolute drive path.
    static QString toUnixPath(const QString &prefix, const QString &windowsPath);
    // A Unix path as Wine in `prefix` names it ("C:\\GTA2\\gta2.exe"), through the prefix's drive
    // links (the deepest drive wins; the path need not exist). Empty when no drive reaches it.
    static QString toWindowsPath(const QString &prefix, const QString &unixPath);
    // Whether Wine has made the prefix (its system.reg or its drive links are there).
    static bool exists(const QString &prefix);
    // Whether the path holds a character Windows does not allow in names (\ : * ? " < > |): Wine would
    // read it as another path or none.
    static bool hasForbiddenCharacter(const QString &path);
};
