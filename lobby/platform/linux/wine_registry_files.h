#pragma once

#include "platform/linux/wine_registry_text.h"
#include "platform/registry_backend.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// A Wine prefix's registry read straight from its files, with no Wine process: HKEY_LOCAL_MACHINE
// from system.reg, HKEY_CURRENT_USER from user.reg. The files hold what wineserver last saved, which is
// the registry itself while no wineserver runs for the prefix. A file is read again only once it changed.
class WineRegistryFiles {
public:
    // Nothing when the prefix, its file, the key or the value is missing.
    std::optional<RegValue> read(const QString &prefix, RegRoot root, const QString &keyPath, const QString &name);

    // The key as the file names it. GTA2 is a 32-bit program, so HKEY_LOCAL_MACHINE's "Software" is
    // its 32-bit view: "Software\\Wow6432Node\\..." in a 64-bit prefix. The file says which kind it is
    // ("#arch="); older files do not, and a 64-bit one then shows itself by its Wow6432Node keys.
    static QString pathInFile(RegRoot root, const QString &keyPath, const QString &arch, bool hasWow6432Node);

private:
    struct File {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        QByteArray bytes;
        QString arch;
        std::optional<bool> hasWow6432Node; // looked up when first needed
    };
    File &load(const QString &path);

    File m_system;
    File m_user;
};
