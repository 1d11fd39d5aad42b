/*
 * Lays out a GTA2 folder and a lobby folder on disk, fills them with map files and a keep.ini, and
 * runs the keeper, the folder choice and the list builder over them with the same paths and
 * recorders. A test first writes its files, then calls setUp, then compares the folders, the list
 * and the recorded lines.
 */
#include "map_world.h"

#include "gta2/map_folder_choice.h"
#include "gta2/map_keeper.h"
#include "gta2/map_list_builder.h"

#include <QDir>
#include <QFile>

// The recorders are declared before paths and files, so they exist when these take them.
MapWorld::MapWorld(FakeMapLister::Order order)
    : lister(order), paths(gta2Folder(), lister, chat), files(chat)
{
    QDir().mkpath(gta2Folder() + QStringLiteral("data"));
    QDir().mkpath(lobbyFolder());
}

QByteArray MapWorld::mapText(const QString &description)
{
    return QByteArrayLiteral("[MapFiles]\r\nGMPFile = wil.gmp\r\nSTYFile = wil.sty\r\nSCRFile = wil.scr\r\nDescription = ") + description.toLatin1()
        + QByteArrayLiteral("\r\n");
}

QStringList MapWorld::addMaps(MapFolder folder, int count, const QString &prefix)
{
    QDir().mkpath(paths.folder(folder));
    QStringList added;
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        writeFile(this->folder(folder) + prefix + number + QStringLiteral(".mmp"), mapText(prefix + QLatin1Char(' ') + number));
        added.append(prefix + number + QStringLiteral(".mmp"));
    }
    return added;
}

void MapWorld::writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file %s", qPrintable(path));
}

void MapWorld::writeKeepIni(const QStringList &names)
{
    writeFile(lobbyFolder() + QStringLiteral("/keep.ini"), names.join(QStringLiteral("\r\n")).toUtf8() + QByteArrayLiteral("\r\n"));
}

QStringList MapWorld::names(MapFolder folder) const
{
    // Reads the disk past the lister, so a reversed lister does not change the order tests compare
    // with.
    return QDir(paths.folder(folder)).entryList({QStringLiteral("*.mmp")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
}

MapList MapWorld::setUp(const QString &selectedMap, MapFolder *chosen)
{
    // The keeper moves maps, so it runs before the folder is chosen from what lies there.
    MapKeeper(paths, files, lobbyFolder(), status, chat, [this](const QString &text) { reports.append(text); }).keepMaps(selectedMap);
    const MapFolder folder = MapFolderChoice(paths, files, status).choose();
    if (chosen)
        *chosen = folder;
    return MapListBuilder(paths, status, chat).build(folder);
}
