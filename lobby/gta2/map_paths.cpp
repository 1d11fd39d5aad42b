#include "map_paths.h"

#include "gta2/checked_files.h"
#include "gta2/map_file_name.h"
#include "common/chat_sink.h"
#include "platform/map_lister.h"

#include <QDir>
#include <QFileInfo>

MapPaths::MapPaths(QString gta2Folder, MapLister &lister, ChatSink &chat)
    : m_gta2Folder(std::move(gta2Folder)), m_lister(lister), m_chat(chat)
{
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
    return shown(folder) + name;
}

std::optional<std::pair<QString, QString>> MapPaths::between(MapFolder from, MapFolder to, const QString &name) const
{
    const auto source = path(from, name);
    if (!source)
        return std::nullopt;
    return std::pair(*source, shown(to) + name);
}

bool MapPaths::holds(MapFolder folder, const QString &name) const
{
    const auto file = path(folder, name);
    return file && CheckedFiles::exists(*file);
}

QStringList MapPaths::maps(MapFolder folder) const
{
    return m_lister.listMaps(this->folder(folder)).value_or(QStringList());
}

bool MapPaths::tempFolderExists() const
{
    return QFileInfo(folder(MapFolder::TempMmp)).isDir();
}

bool MapPaths::makeTempFolder() const
{
    return QDir().mkdir(folder(MapFolder::TempMmp));
}
