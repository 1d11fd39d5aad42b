#pragma once

#include "gta2/map_folder.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class ChatSink;
class MapLister;

// Turns map file names into paths inside GTA2's two map folders and lists those folders in GTA2's
// own order. Every path the map handling opens, copies or moves comes from here, so a name that is
// not a plain map file name is refused (in the chat, in Red) before it becomes a path.
class MapPaths {
public:
    // `gta2Folder` ends with "/".
    MapPaths(QString gta2Folder, MapLister &lister, ChatSink &chat);

    const QString &gta2Folder() const { return m_gta2Folder; }
    // The folder's path without the closing "/", as the lister and QDir take it.
    QString folder(MapFolder folder) const;
    // The folder as messages show it: F + "data/" or F + "data/tempMMP/".
    QString shown(MapFolder folder) const { return this->folder(folder) + QLatin1Char('/'); }

    // The path of map `name` in `folder`; nullopt, with a chat line, when `name` is not a plain map
    // file name.
    std::optional<QString> path(MapFolder folder, const QString &name) const;
    // The source and target paths for copying or moving `name` from one folder to the other; nullopt,
    // with one chat line, when `name` is refused.
    std::optional<std::pair<QString, QString>> between(MapFolder from, MapFolder to, const QString &name) const;
    // Whether `folder` holds the file `name`; false for a refused name (which is reported).
    bool holds(MapFolder folder, const QString &name) const;

    // The map files of `folder` in GTA2's order; empty when the folder is missing or cannot be listed.
    QStringList maps(MapFolder folder) const;

    bool tempFolderExists() const;
    // Creates "data/tempMMP"; false when it could not be made.
    bool makeTempFolder() const;

private:
    QString m_gta2Folder;
    MapLister &m_lister;
    ChatSink &m_chat;
};
