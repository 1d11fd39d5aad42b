#pragma once

#include "platform/registry_backend.h"

#include <QString>

class Gta2Places;

// The start-up search for GTA2: the stored folder when it holds gta2.exe, then the program-files
// places, then GTA2's App Paths entry. The result ends with "/" (or is the stored folder as it was
// when nothing was found).
class Gta2FolderSearch {
public:
    static QString appPathsKey() { return QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\gta2.exe\\"); }

    static QString find(const QString &storedFolder, Gta2Places &places, RegistryBackend &registry);
};
