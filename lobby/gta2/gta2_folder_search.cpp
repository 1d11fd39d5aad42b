/*
 * Tries three sources in turn and stops at the first that yields a folder, falling back to the
 * stored text unchanged. withSlash() gives each candidate the form to which holdsGta2() can append
 * the file name. Nothing is stored here; the caller only gets the result.
 */
#include "gta2_folder_search.h"

#include "platform/gta2_places.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(const QString &folder)
{
    // An empty folder stays empty, as a lone "/" would make holdsGta2() look in the root.
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

bool holdsGta2(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder + QStringLiteral("gta2.exe")).isFile();
}

} // namespace

QString Gta2FolderSearch::find(const QString &storedFolder, Gta2Places &places, RegistryBackend &registry)
{
    if (holdsGta2(withSlash(storedFolder)))
        return withSlash(storedFolder);
    const QStringList folders = places.installFolders();
    for (const QString &folder : folders) {
        if (holdsGta2(withSlash(folder)))
            return withSlash(folder);
    }
    const auto entry = registry.read(RegRoot::LocalMachine, appPathsKey(), QString());
    if (entry && (entry->type == RegType::Sz || entry->type == RegType::ExpandSz)) {
        const QString path = entry->data.toString();
        // The entry names gta2.exe itself: keep what comes before those eight characters.
        if (path.size() > 8) {
            // "C:\GTA2\gta2.exe" has 16 characters, so the first 8, "C:\GTA2\", go to localPath().
            const QString folder = places.localPath(path.left(path.size() - 8));
            if (!folder.isEmpty())
                return withSlash(folder);
        }
    }
    return storedFolder;
}
