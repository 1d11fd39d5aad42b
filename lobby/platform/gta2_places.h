#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <memory>

// A copy of GTA2 this system holds, as the player knows it: on Linux one per Wine prefix that holds it
// ("Lutris: Grand Theft Auto 2", "~/.wine").
struct Gta2Copy {
    QString name;
    QString folder;  // GTA2's folder, ends with "/"
    QString problem; // why its own Wine cannot be used (the system's is used instead); empty when it can
};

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
    // Every copy of GTA2 found, in the order the places are tried; none where the system holds only
    // one place for GTA2 (Windows).
    virtual QList<Gta2Copy> copies() { return {}; }

    static std::unique_ptr<Gta2Places> createDefault();
};
