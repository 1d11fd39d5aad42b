/*
 * Finds where GTA2 may lie in Wine prefixes and decides whether Wine may be started for one.
 * copies() runs the setup source and filters its result through holdingGta2(); installFolders()
 * puts those folders after the usual ones of its own prefix. Nothing is cached, so each call to
 * copies() asks the setup source again.
 */
#include "wine_gta2_places.h"

#include "platform/linux/wine_prefix.h"
#include "platform/linux/wine_setup_finder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <algorithm>

QStringList WineGta2Places::usualFolders(const QString &prefix)
{
    QStringList folders;
    // Order counts, as holdingGta2() takes the first hit: both Rockstar Games folders come before
    // the plain GTA2 ones. The closing backslash is there because the file name is appended
    // without a separator.
    for (const QString &subfolder : {QStringLiteral("Rockstar Games\\GTA2\\"), QStringLiteral("GTA2\\")}) {
        for (const QString &programFiles : {QStringLiteral("C:\\Program Files\\"), QStringLiteral("C:\\Program Files (x86)\\")})
            folders << WinePrefix::toUnixPath(prefix, programFiles + subfolder);
    }
    return folders;
}

QStringList WineGta2Places::installFolders()
{
    QStringList folders = usualFolders(m_prefix);
    for (const Gta2Copy &copy : copies()) {
        if (!folders.contains(copy.folder))
            folders << copy.folder;
    }
    return folders;
}

QList<WineSetup> WineGta2Places::holdingGta2(const QList<WineSetup> &setups)
{
    const auto holds = [](const QString &folder) { return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("gta2.exe")).isFile(); };
    QList<WineSetup> holding;
    // A copy, since the folder may be replaced: a named folder without gta2.exe gives way to the
    // first usual place that has it, or is emptied and the setup dropped.
    for (WineSetup setup : setups) {
        if (!holds(setup.gta2Folder)) {
            const QStringList usual = usualFolders(setup.prefix);
            const auto found = std::find_if(usual.begin(), usual.end(), holds);
            setup.gta2Folder = found == usual.end() ? QString() : *found;
        }
        if (!setup.gta2Folder.isEmpty())
            holding << setup;
    }
    return holding;
}

QList<Gta2Copy> WineGta2Places::copies()
{
    QList<Gta2Copy> copies;
    // Calling an unset std::function would throw.
    if (!m_setups)
        return copies;
    for (const WineSetup &setup : holdingGta2(m_setups()))
        copies << Gta2Copy{setup.name, setup.gta2Folder, setup.problem};
    return copies;
}

QString WineGta2Places::localPath(const QString &windowsPath)
{
    return WinePrefix::toUnixPath(m_prefix, windowsPath);
}

std::unique_ptr<Gta2Places> Gta2Places::createDefault()
{
    // The search runs at each copies() call, not here.
    return std::make_unique<WineGta2Places>(WinePrefix::choose(QString()), [] {
        return WineSetupFinder::find(QDir::homePath(), QProcessEnvironment::systemEnvironment(), QString());
    });
}

QString WineGta2Places::gta2Refusal(const QString &prefix, const QString &gta2Folder)
{
    if (!WinePrefix::exists(prefix)) {
        return QStringLiteral("Wine is not started: there is no Wine prefix at %1 (looked for its system.reg and dosdevices folder), and the lobby makes none. "
                              "Until there is one, GTA2's settings are only read and GTA2 cannot be started; "
                              "set WINEPREFIX to the prefix that holds GTA2.")
            .arg(prefix);
    }
    // Strips a closing slash, so "/x/GTA2/" is checked as "/x/GTA2/gta2.exe". The emptiness test
    // uses the raw argument, as an empty folder would otherwise mean "/gta2.exe".
    QString folder = QDir::cleanPath(gta2Folder);
    if (!gta2Folder.isEmpty() && QFileInfo(folder + QStringLiteral("/gta2.exe")).isFile())
        return {};
    const QStringList places = gta2Folder.isEmpty() ? usualFolders(prefix) : QStringList{folder + QLatin1Char('/')};
    return QStringLiteral("Wine is not started: looked for gta2.exe in %1 and found none. "
                          "Until GTA2's folder is chosen, GTA2's settings are only read and GTA2 cannot be started.")
        .arg(places.join(QStringLiteral(", ")));
}
