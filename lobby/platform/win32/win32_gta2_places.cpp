/*
 * Supplies the Windows folders in which GTA2 may be installed and turns Windows paths into Qt's
 * forward-slash form.
 */
#include "platform/gta2_places.h"

#include <QDir>

#include <windows.h>
#include <shlobj.h>

namespace {

// GTA2's places on Windows: the shell's program-files folder, and App Paths entries as they are.
class Win32Gta2Places : public Gta2Places {
public:
    // With program files at C:\Program Files this gives "C:/Program Files/rockstar games/gta2/"
    // and "C:/Program Files/gta2/". Neither is checked for existence, and a failed lookup gives an
    // empty list.
    QStringList installFolders() override
    {
        wchar_t path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path)))
            return {};
        const QString programFiles = QDir::fromNativeSeparators(QString::fromWCharArray(path));
        return {programFiles + QStringLiteral("/rockstar games/gta2/"), programFiles + QStringLiteral("/gta2/")};
    }
    QString localPath(const QString &windowsPath) override { return QDir::fromNativeSeparators(windowsPath); }
};

} // namespace

std::unique_ptr<Gta2Places> Gta2Places::createDefault()
{
    return std::make_unique<Win32Gta2Places>();
}
