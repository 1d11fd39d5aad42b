#pragma once

#include "gta2/map_folder.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class ChatSink;
class MapLister;

// Turns map file names into paths inside GTA2's two map folders and lists those folders in GTA2's
// own order. Every path the map handling opens, copies or moves comes from here, so a name that is
// not a plain map file name is refused (in the chat, in Red) before it becomes a path.
//
// GTA2 finds its files without regard to case: Windows' file systems fold case, and so does Wine when
// it opens a file on Linux. A name is therefore looked up as Wine looks it up, and names that differ
// only in case are one map: a file is found under another case, keep.ini's names match in any case,
// and a copy or move replaces the file GTA2 would take for the same name rather than adding a second
// one. The file work then uses the file's real name on disk.
class MapPaths {
public:
    // The files of one folder at one moment, for many look-ups without walking the folder each time.
    class FolderIndex {
    public:
        // As MapPaths::find() answers for a name that is not refused.
        std::optional<QString> find(const QString &name) const;

    private:
        friend class MapPaths;
        QSet<QString> m_names;
        QHash<QString, QString> m_firstByFolded; // the first file of each folded name in the folder's own order
    };

    // `gta2Folder` ends with "/".
    MapPaths(QString gta2Folder, MapLister &lister, ChatSink &chat);

    // `name` as GTA2 under Wine compares it: each UTF-16 unit in upper case by Wine's case table, so
    // the length stays. Two names with the same folded form are one file to GTA2.
    static QString folded(const QString &name);

    const QString &gta2Folder() const { return m_gta2Folder; }
    // The folder's path without the closing "/", as the lister and QDir take it.
    QString folder(MapFolder folder) const;
    // The folder as messages show it: F + "data/" or F + "data/tempMMP/", with the system's separators.
    QString shown(MapFolder folder) const { return QDir::toNativeSeparators(prefix(folder)); }

    // The path of map `name` in `folder`, `name` as it is; nullopt, with a chat line, when `name` is not
    // a plain map file name.
    std::optional<QString> path(MapFolder folder, const QString &name) const;
    // The real name of the file of `folder` that GTA2 opens for `name`: `name` itself when a file has
    // exactly that name, otherwise the first file in the folder's own order whose name differs from it
    // only in case, as Wine finds it (on Windows the file system has found it already). nullopt when
    // there is none, and, with a chat line, when `name` is refused.
    std::optional<QString> find(MapFolder folder, const QString &name) const;
    // Whether `folder` holds a file GTA2 opens for `name`; false for a refused name (which is reported).
    bool holds(MapFolder folder, const QString &name) const { return find(folder, name).has_value(); }
    // The files `folder` holds now; empty when it is missing.
    FolderIndex index(MapFolder folder) const;
    // The source and target paths for copying or moving `name` from one folder to the other: the file
    // that `from` holds for `name` (`name` itself when none), onto the file `to` holds for that name,
    // under its real name, or else under the source's name. nullopt, with one chat line, when `name`
    // is refused.
    std::optional<std::pair<QString, QString>> between(MapFolder from, MapFolder to, const QString &name) const;

    // The map files of `folder` exactly as GTA2's search returns them: GTA2 numbers its maps in this
    // order. Empty when the folder is missing or cannot be listed.
    QStringList listing(MapFolder folder) const;
    // The maps of `folder` in GTA2's order, one entry per file as GTA2 tells files apart: the names that
    // differ only in case share one entry, in GTA2's order. The first name of an entry is the one the
    // lobby lists, keeps and hosts.
    QList<QStringList> mapFiles(MapFolder folder) const;
    // The first name of each entry of mapFiles().
    QStringList maps(MapFolder folder) const;
    // Where the files of `maps` (entries of mapFiles(from)) go when they are copied or moved from one
    // folder to the other, as (source, target) paths. The file of a map of one name replaces the file
    // `to` holds for its name, under that file's real name, or gets its own name; the files of a map of
    // several names keep their own names, so that none of them replaces another. A refused name is left
    // out with a chat line.
    QList<std::pair<QString, QString>> transfers(MapFolder from, MapFolder to, const QList<QStringList> &maps) const;

    bool tempFolderExists() const;
    // Creates "data/tempMMP"; false when it could not be made.
    bool makeTempFolder() const;

private:
    // The folder with its closing "/": what a file name is put after.
    QString prefix(MapFolder folder) const { return this->folder(folder) + QLatin1Char('/'); }

    QString m_gta2Folder;
    MapLister &m_lister;
    ChatSink &m_chat;
};
