/*
 * Looks up single registry values in a prefix's system.reg and user.reg. read() picks the file by
 * root, load() hands out its cached copy or reads it again, and pathInFile() turns the key into
 * the file's spelling before WineRegistryText searches the bytes. There is one cache slot for each
 * of the two files, so asking about another prefix replaces what was held.
 */
#include "wine_registry_files.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool isSoftwareKey(const QString &keyPath)
{
    const QString software = QStringLiteral("software");
    // "Software" and "Software\X" count, "SoftwareX" does not.
    return keyPath.startsWith(software, Qt::CaseInsensitive)
           && (keyPath.size() == software.size() || keyPath.at(software.size()) == QLatin1Char('\\'));
}

QString trimmedKey(const QString &keyPath)
{
    qsizetype begin = 0;
    qsizetype end = keyPath.size();
    while (begin < end && keyPath.at(begin) == QLatin1Char('\\'))
        ++begin;
    while (end > begin && keyPath.at(end - 1) == QLatin1Char('\\'))
        --end;
    return keyPath.sliced(begin, end - begin);
}

} // namespace

QString WineRegistryFiles::pathInFile(RegRoot root, const QString &keyPath, const QString &arch, bool hasWow6432Node)
{
    const QString key = trimmedKey(keyPath);
    const bool view32 = arch == QLatin1String("win64") || (arch.isEmpty() && hasWow6432Node);
    if (root != RegRoot::LocalMachine || !view32 || !isSoftwareKey(key))
        return key;
    // 8 is the length of "Software": "Software\X" becomes "Software\Wow6432Node\X".
    return QStringLiteral("Software\\Wow6432Node") + key.mid(8);
}

WineRegistryFiles::File &WineRegistryFiles::load(const QString &path)
{
    File &file = path.endsWith(QLatin1String("/user.reg")) ? m_user : m_system;
    const QFileInfo info(path);
    if (file.path == path && info.exists() && info.lastModified() == file.modified && info.size() == file.size)
        return file;
    // Also clears arch and hasWow6432Node, which were derived from the old bytes. If the file
    // cannot be opened, size stays -1 and the bytes stay empty.
    file = File{};
    file.path = path;
    QFile source(path);
    if (!info.isFile() || !source.open(QIODevice::ReadOnly))
        return file;
    // Taken before the bytes, so that a save in between shows as a difference on the next call.
    file.modified = info.lastModified();
    file.size = info.size();
    file.bytes = source.readAll();
    file.arch = WineRegistryText::arch(file.bytes);
    return file;
}

std::optional<RegValue> WineRegistryFiles::read(const QString &prefix, RegRoot root, const QString &keyPath, const QString &name)
{
    // An empty prefix would otherwise name "/system.reg" at the root of the disk.
    if (prefix.isEmpty())
        return std::nullopt;
    File &file = load(prefix + (root == RegRoot::LocalMachine ? QStringLiteral("/system.reg") : QStringLiteral("/user.reg")));
    if (file.arch.isEmpty() && !file.hasWow6432Node)
        file.hasWow6432Node = WineRegistryText::hasKeyBelow(file.bytes, u"Software\\Wow6432Node");
    const QString key = pathInFile(root, keyPath, file.arch, file.hasWow6432Node.value_or(false));
    // A key may stand in more than one block; the later value counts, as when Wine loads the file.
    std::optional<RegValue> found;
    for (const WineRegistryText::Section &section : WineRegistryText::sectionsOf(file.bytes, key)) {
        if (auto value = WineRegistryText::value(QByteArrayView(file.bytes).sliced(section.begin, section.end - section.begin), name))
            found = std::move(value);
    }
    return found;
}
