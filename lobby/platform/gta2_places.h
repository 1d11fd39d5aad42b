#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Where this platform keeps GTA2 when the stored folder is not valid: the program-files places to try,
// and the mapping of a Windows path read from GTA2's registry to a path here.
class Gta2Places {
public:
    virtual ~Gta2Places() = default;

    // Folders to try in order, each ending with "/": the program-files folders with
    // "Rockstar Games/GTA2/" and then with "GTA2/".
    virtual QStringList installFolders() = 0;
    // A Windows path ("C:\\...") as a path of this system; empty when it cannot be mapped.
    virtual QString localPath(const QString &windowsPath) = 0;

    static std::unique_ptr<Gta2Places> createDefault();
};
