#include "wine_gta2_places.h"

#include "platform/linux/wine_prefix.h"

QStringList WineGta2Places::installFolders()
{
    QStringList folders;
    for (const QString &subfolder : {QStringLiteral("Rockstar Games\\GTA2\\"), QStringLiteral("GTA2\\")}) {
        for (const QString &programFiles : {QStringLiteral("C:\\Program Files\\"), QStringLiteral("C:\\Program Files (x86)\\")})
            folders << WinePrefix::toUnixPath(m_prefix, programFiles + subfolder);
    }
    return folders;
}

QString WineGta2Places::localPath(const QString &windowsPath)
{
    return WinePrefix::toUnixPath(m_prefix, windowsPath);
}

std::unique_ptr<Gta2Places> Gta2Places::createDefault()
{
    return std::make_unique<WineGta2Places>(WinePrefix::choose(QString()));
}
