#include "wine_prefix.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The entry of `folder` named `name` ignoring case; `name` itself when none exists (yet).
QString matchingEntry(const QString &folder, const QString &name)
{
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
    const QString fromEnvironment = qEnvironmentVariable("WINEPREFIX");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    QString folder = QDir::cleanPath(QDir::fromNativeSeparators(gta2Folder));
    if (!gta2Folder.isEmpty() && folder.startsWith(QLatin1Char('/'))) {
        const QStringList parts = folder.split(QLatin1Char('/'));
        for (qsizetype i = parts.size() - 1; i > 0; --i) {
            if (parts[i] == QLatin1String("drive_c"))
                return parts.mid(0, i).join(QLatin1Char('/'));
        }
    }
    return QDir::homePath() + QStringLiteral("/.wine");
}

QString WinePrefix::toUnixPath(const QString &prefix, const QString &windowsPath)
{
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):[\\\\/]"));
    const QRegularExpressionMatch match = drivePath.match(windowsPath);
    if (!match.hasMatch())
        return {};
    const QChar drive = match.captured(1).at(0).toLower();
    // dosdevices holds the drive links; a prefix without them still has its drive_c.
    QString path = prefix + QStringLiteral("/dosdevices/") + drive + QLatin1Char(':');
    if (!QFileInfo::exists(path)) {
        if (drive != QLatin1Char('c'))
            return {};
        path = prefix + QStringLiteral("/drive_c");
    }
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
