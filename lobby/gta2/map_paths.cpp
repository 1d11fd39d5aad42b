#include "map_paths.h"

#include "gta2/checked_files.h"
#include "gta2/map_file_name.h"
#include "common/chat_sink.h"
#include "platform/map_lister.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

MapPaths::MapPaths(QString gta2Folder, MapLister &lister, ChatSink &chat)
    : m_gta2Folder(std::move(gta2Folder)), m_lister(lister), m_chat(chat)
{
}

// Wine's table pairs each small letter with its capital: a letter whose capital (or, for the Greek
// letters with ypogegrammeni, whose title case) leads back to it by lower case becomes that capital;
// the rest stay, among them µ, ı, ſ, final sigma and ǅ. This gives Wine 8's table for every UTF-16
// unit; a surrogate stays as it is, as in Wine.
QString MapPaths::folded(const QString &name)
{
    QString text = name;
    for (QChar &c : text) {
        QChar upper = c.toUpper();
        if (upper == c)
            upper = c.toTitleCase();
        if (upper != c && upper.toLower() == c)
            c = upper;
    }
    return text;
}

QString MapPaths::folder(MapFolder folder) const
{
    return m_gta2Folder + (folder == MapFolder::Data ? QStringLiteral("data") : QStringLiteral("data/tempMMP"));
}

std::optional<QString> MapPaths::path(MapFolder folder, const QString &name) const
{
    if (const auto why = MapFileName::refusal(name)) {
        m_chat.show(ChatColour::Red, QStringLiteral("Refused the map file name \"") + MapFileName::shown(name) + QStringLiteral("\": ") + *why
                                         + QStringLiteral(".  It is not read, copied or moved."));
        return std::nullopt;
    }
    return prefix(folder) + name;
}

// Wine first tries the name as it is, then walks the folder for a name that differs only in case.
std::optional<QString> MapPaths::find(MapFolder folder, const QString &name) const
{
    const auto file = path(folder, name);
    if (!file)
        return std::nullopt;
    if (CheckedFiles::exists(*file))
        return name;
    const QString key = folded(name);
    QDirIterator files(this->folder(folder), QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString candidate = files.nextFileInfo().fileName();
        if (candidate.size() == name.size() && folded(candidate) == key && !MapFileName::refusal(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> MapPaths::FolderIndex::find(const QString &name) const
{
    if (m_names.contains(name))
        return name;
    const auto found = m_firstByFolded.constFind(folded(name));
    if (found == m_firstByFolded.constEnd())
        return std::nullopt;
    return *found;
}

// The folder's own order is readdir's, which Wine walks too.
MapPaths::FolderIndex MapPaths::index(MapFolder folder) const
{
    FolderIndex index;
    QDirIterator files(this->folder(folder), QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString name = files.nextFileInfo().fileName();
        if (MapFileName::refusal(name))
            continue;
        index.m_names.insert(name);
        const QString key = folded(name);
        if (!index.m_firstByFolded.contains(key))
            index.m_firstByFolded.insert(key, name);
    }
    return index;
}

std::optional<std::pair<QString, QString>> MapPaths::between(MapFolder from, MapFolder to, const QString &name) const
{
    if (!path(from, name))
        return std::nullopt;
    const QString source = find(from, name).value_or(name);
    const QString target = find(to, source).value_or(source);
    return std::pair(prefix(from) + source, prefix(to) + target);
}

QStringList MapPaths::listing(MapFolder folder) const
{
    return m_lister.listMaps(this->folder(folder)).value_or(QStringList());
}

QList<QStringList> MapPaths::mapFiles(MapFolder folder) const
{
    QList<QStringList> maps;
    QHash<QString, qsizetype> entryOf;
    for (const QString &name : listing(folder)) {
        const QString key = folded(name);
        const auto known = entryOf.constFind(key);
        if (known != entryOf.constEnd()) {
            maps[*known].append(name);
            continue;
        }
        entryOf.insert(key, maps.size());
        maps.append(QStringList{name});
    }
    return maps;
}

QStringList MapPaths::maps(MapFolder folder) const
{
    QStringList names;
    for (const QStringList &map : mapFiles(folder))
        names.append(map.constFirst());
    return names;
}

QList<std::pair<QString, QString>> MapPaths::transfers(MapFolder from, MapFolder to, const QList<QStringList> &maps) const
{
    QList<std::pair<QString, QString>> moves;
    if (maps.isEmpty())
        return moves;
    // One walk of the target folder for the whole batch: a walk per file would make a large collection
    // cost more per map.
    const FolderIndex there = index(to);
    for (const QStringList &map : maps) {
        for (const QString &name : map) {
            const auto source = path(from, name);
            if (!source)
                continue;
            const QString target = map.size() == 1 ? there.find(name).value_or(name) : name;
            moves.append({*source, prefix(to) + target});
        }
    }
    return moves;
}

bool MapPaths::tempFolderExists() const
{
    return QFileInfo(folder(MapFolder::TempMmp)).isDir();
}

bool MapPaths::makeTempFolder() const
{
    return QDir().mkdir(folder(MapFolder::TempMmp));
}
