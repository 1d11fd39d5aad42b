#include "wine_gta2_places.h"

#include "platform/linux/wine_prefix.h"

#include <QDir>
#include <QFileInfo>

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

QString WineGta2Places::gta2Refusal(const QString &prefix, const QString &gta2Folder)
{
    if (!WinePrefix::exists(prefix)) {
        return QStringLiteral("Wine is not started: there is no Wine prefix at %1 (looked for its system.reg and dosdevices folder), and the lobby makes none. "
                              "Until there is one, GTA2's settings are only read and GTA2 cannot be started; "
                              "set WINEPREFIX to the prefix that holds GTA2.")
            .arg(prefix);
    }
    QString folder = QDir::cleanPath(gta2Folder);
    if (!gta2Folder.isEmpty() && QFileInfo(folder + QStringLiteral("/gta2.exe")).isFile())
        return {};
    const QStringList places = gta2Folder.isEmpty() ? WineGta2Places(prefix).installFolders() : QStringList{folder + QLatin1Char('/')};
    return QStringLiteral("Wine is not started: looked for gta2.exe in %1 and found none. "
                          "Until GTA2's folder is chosen, GTA2's settings are only read and GTA2 cannot be started.")
        .arg(places.join(QStringLiteral(", ")));
}
