/*
 * Wraps Win32MapFiles::list in Qt's types and keeps the order of the names. A folder without maps
 * gives an empty list, while a missing folder or a failed search gives nullopt.
 */
#include "win32_map_lister.h"

#include "platform/win32/win32_map_files.h"

#include <QDir>

std::optional<QStringList> Win32MapLister::listMaps(const QString &folder)
{
    // An empty folder would search the working folder.
    if (folder.isEmpty())
        return std::nullopt;
    const Win32MapFiles::Listing listing = Win32MapFiles::list(QDir::toNativeSeparators(folder).toStdWString());
    if (listing.outcome != Win32MapFiles::Outcome::Listed)
        return std::nullopt;
    QStringList names;
    for (const std::wstring &name : listing.names)
        names << QString::fromStdWString(name);
    return names;
}
