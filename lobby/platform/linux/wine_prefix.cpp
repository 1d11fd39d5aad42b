/*
 * Translates paths between Linux and the drive letters of a Wine prefix, and works out which
 * prefix a GTA2 folder lies in. Both translations go through the links in the prefix's dosdevices
 * folder and fall back to drive_c for C: alone. They look at the disk anew on each call, so a
 * changed drive link counts at once. A path that cannot be translated comes back as an empty
 * string, which callers have to check.
 */
#include "wine_prefix.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The entry of `folder` named `name` ignoring case; `name` itself when none exists (yet).
QString matchingEntry(const QString &folder, const QString &name)
{
    // The exact spelling wins, since a Linux folder may hold both "Data" and "data".
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return name;
}

} // namespace

QString WinePrefix::choose(const QString &gta2Folder)
{
    return choose(gta2Folder, QDir::homePath(), qEnvironmentVariable("WINEPREFIX"));
}

QString WinePrefix::choose(const QString &gta2Folder, const QString &home, const QString &winePrefix)
{
    if (!winePrefix.isEmpty())
        return QDir::cleanPath(winePrefix);
    const QString prefix = above(gta2Folder);
    return prefix.isEmpty() ? home + QStringLiteral("/.wine") : prefix;
}

QString WinePrefix::above(const QString &gta2Folder)
{
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(gta2Folder));
    if (gta2Folder.isEmpty() || !folder.startsWith(QLatin1Char('/')))
        return {};
    const QStringList parts = folder.split(QLatin1Char('/'));
    // Searched from the end, so that the innermost drive_c wins: "/a/drive_c/b/drive_c/GTA2" gives
    // "/a/drive_c/b". Index 0 is the empty part before the leading slash.
    for (qsizetype i = parts.size() - 1; i > 0; --i) {
        if (parts[i] == QLatin1String("drive_c"))
            return parts.mid(0, i).join(QLatin1Char('/'));
    }
    return {};
}

QString WinePrefix::toUnixPath(const QString &prefix, const QString &windowsPath)
{
    // The separator is required: "C:GTA2" is relative to the drive's current folder and is turned
    // down. The match is three characters long, which mid(3) drops below.
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):[\\\\/]"));
    const QRegularExpressionMatch match = drivePath.match(windowsPath);
    if (!match.hasMatch())
        return {};
    const QChar drive = match.captured(1).at(0).toLower();
    // dosdevices holds the drive links; a prefix without them still has its drive_c. The link is
    // followed: its own name ("c:") holds a colon, which no path handed back to Wine may hold.
    QString path = QFileInfo(prefix + QStringLiteral("/dosdevices/") + drive + QLatin1Char(':')).canonicalFilePath();
    // Empty when the link is missing or leads nowhere; only C: has a known folder to fall back on.
    if (path.isEmpty()) {
        if (drive != QLatin1Char('c'))
            return {};
        path = prefix + QStringLiteral("/drive_c");
    }
    // Each part brings its own slash, so a drive on the root starts from nothing: "Z:\" still ends
    // as "/" through the last step.
    if (path == QLatin1String("/"))
        path.clear();
    const QStringList parts = windowsPath.mid(3).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
        path += QLatin1Char('/') + matchingEntry(path, part);
    }
    if (windowsPath.endsWith(QLatin1Char('\\')) || windowsPath.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

namespace {

// The path with links resolved as far as it exists, and the rest as written.
QString resolvedPath(const QString &path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    // Moves missing parts from the end into `rest`: with only "/maps" there, "/maps/new/a.gmp"
    // splits into "/maps" and "/new/a.gmp". An absolute path ends at "/" at the latest.
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/")) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        rest.prepend(existing.mid(slash));
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

} // namespace

QString WinePrefix::toWindowsPath(const QString &prefix, const QString &unixPath)
{
    if (!unixPath.startsWith(QLatin1Char('/')))
        return {};
    const QString path = resolvedPath(unixPath);
    // Drive letters and the folders they stand for; a prefix without drive links still has its drive_c.
    QList<QPair<QChar, QString>> drives;
    const QDir devices(prefix + QStringLiteral("/dosdevices"));
    for (const QFileInfo &entry : devices.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName();
        // Takes "c:" but not longer names such as "c::" or "com1", which stand for devices.
        if (name.size() == 2 && name[0].isLetter() && name[1] == QLatin1Char(':') && entry.isDir())
            drives.append({name[0].toUpper(), entry.canonicalFilePath()});
    }
    if (drives.isEmpty() && QFileInfo(prefix + QStringLiteral("/drive_c")).isDir())
        drives.append({QLatin1Char('C'), QFileInfo(prefix + QStringLiteral("/drive_c")).canonicalFilePath()});
    QChar bestDrive;
    QString bestFolder;
    for (const auto &[drive, folder] : std::as_const(drives)) {
        // With C: on "/p/drive_c" and Z: on "/", "/p/drive_c/GTA2" becomes "C:\GTA2", as the
        // longer folder wins. On a tie the first drive listed stays.
        if (folder.isEmpty() || folder.size() <= bestFolder.size())
            continue;
        // The added slash keeps "/p/drive_c2" from counting as inside "/p/drive_c".
        const bool inside = folder == QLatin1String("/") || path == folder || path.startsWith(folder + QLatin1Char('/'));
        if (inside) {
            bestDrive = drive;
            bestFolder = folder;
        }
    }
    if (bestFolder.isEmpty())
        return {};
    QString rest = bestFolder == QLatin1String("/") ? path.mid(1) : path.mid(bestFolder.size() + 1);
    // Resolving the path dropped its trailing slash; a bare drive needs none, as "C:\" already
    // ends with one.
    if (unixPath.endsWith(QLatin1Char('/')) && !rest.isEmpty())
        rest += QLatin1Char('/');
    return QString(bestDrive) + QStringLiteral(":\\") + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

bool WinePrefix::hasForbiddenCharacter(const QString &path)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\:*?\"<>|]"));
    return path.contains(forbidden);
}

// wineserver writes system.reg only when it ends: a prefix it is still making has its drive links first.
bool WinePrefix::exists(const QString &prefix)
{
    return !prefix.isEmpty()
           && (QFileInfo(prefix + QStringLiteral("/system.reg")).isFile() || QFileInfo(prefix + QStringLiteral("/dosdevices")).isDir());
}
