#include "wine_setup_finder.h"

#include "platform/linux/bottle_file.h"
#include "platform/linux/lutris_game_file.h"
#include "platform/linux/play_on_linux_config.h"
#include "platform/linux/wine_prefix.h"
#include "platform/linux/yaml_mapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Folders holding more entries than this are read only this far.
constexpr qsizetype kMaxEntries = 4096;

// The bytes of a regular file no larger than YamlMapping::kMaxBytes; empty for anything else (a
// folder, a pipe, a larger file, one that cannot be read).
QByteArray readSmallFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > YamlMapping::kMaxBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(YamlMapping::kMaxBytes + 1);
    return bytes.size() > YamlMapping::kMaxBytes ? QByteArray() : bytes;
}

// The names in `folder` matching `filter` (folders or files), sorted, at most kMaxEntries.
QStringList entriesOf(const QString &folder, QDir::Filters filter, const QStringList &nameFilters = {})
{
    QStringList names = QDir(folder).entryList(nameFilters, filter | QDir::NoDotAndDotDot, QDir::Name);
    if (names.size() > kMaxEntries)
        names.resize(kMaxEntries);
    return names;
}

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The text on one line: control characters (line breaks, tabs, ...) as spaces.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return text;
}

// Whether the text can stand as one folder's name: a build or runner named with a slash or as ".."
// would lead out of the folder its manager keeps them in.
bool isFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !hasControlCharacter(name);
}

// A path as the managers write it: absolute, or "~" for the home folder; empty for anything else.
QString absolutePath(const QString &home, const QString &path)
{
    if (path.contains(QChar(0)))
        return {};
    if (path == QLatin1String("~"))
        return QDir::cleanPath(home);
    if (path.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(home + path.mid(1));
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    return {};
}

// The path with "~" for the home folder.
QString withTilde(const QString &home, const QString &path)
{
    const QString cleanHome = QDir::cleanPath(home);
    if (path == cleanHome)
        return QStringLiteral("~");
    if (cleanHome != QLatin1String("/") && path.startsWith(cleanHome + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(cleanHome.size());
    return path;
}

// A folder from XDG_CONFIG_HOME or XDG_DATA_HOME, which count only when absolute; else the default below home.
QString xdgFolder(const QProcessEnvironment &environment, const QString &variable, const QString &home, const QString &fallback)
{
    const QString value = environment.value(variable);
    if (value.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(value);
    return QDir::cleanPath(home + QLatin1Char('/') + fallback);
}

// Whether a manager's version names the system's Wine: none, or "system" in any case.
bool isSystemWine(const QString &version)
{
    return version.isEmpty() || version.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0;
}

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Sets the Wine build in `buildFolder` (its bin/wine and bin/wineserver) on the setup, or the problem
// that it is missing: "<what> is missing: no <path>. The system's Wine is used for this <thing>."
void useBuild(WineSetup &setup, const QString &buildFolder, const QString &what, const QString &thing)
{
    const QString wine = buildFolder + QStringLiteral("/bin/wine");
    if (!isProgram(wine)) {
        setup.problem = what + QStringLiteral(" is missing: no ") + wine + QStringLiteral(". The system's Wine is used for this ") + thing
                        + QLatin1Char('.');
        return;
    }
    setup.wine = wine;
    const QString wineServer = buildFolder + QStringLiteral("/bin/wineserver");
    if (isProgram(wineServer))
        setup.wineServer = wineServer;
}

// Sets the build named `name` among the builds in `builds` on the setup (see useBuild); `what` names
// such builds ("Bottles' runner").
void useNamedBuild(WineSetup &setup, const QString &builds, const QString &name, const QString &what, const QString &thing)
{
    const QString named = what + QStringLiteral(" \"") + oneLine(name) + QLatin1Char('"');
    if (!isFolderName(name)) {
        setup.problem = named + QStringLiteral(" is not a folder name. The system's Wine is used for this ") + thing + QLatin1Char('.');
        return;
    }
    useBuild(setup, builds + QLatin1Char('/') + name, named, thing);
}

// The list being built: one entry per prefix.
class SetupList {
public:
    void add(WineSetup setup, bool plain)
    {
        if (setup.prefix.isEmpty())
            return;
        const QString canonical = QFileInfo(setup.prefix).canonicalFilePath();
        const QString key = canonical.isEmpty() ? setup.prefix : canonical;
        const auto same = m_byKey.constFind(key);
        if (same == m_byKey.constEnd()) {
            m_byKey.insert(key, m_found.size());
            m_found.append({std::move(setup), plain, false});
            return;
        }
        Found &found = m_found[*same];
        if (found.plain && !plain && !found.tookManager) {
            found.tookManager = true;
            // The player knows the prefix by the manager's name for it better than by its path.
            found.setup.name = setup.name;
            found.setup.wine = setup.wine;
            found.setup.wineServer = setup.wineServer;
            found.setup.problem = setup.problem;
            if (found.setup.gta2Folder.isEmpty())
                found.setup.gta2Folder = setup.gta2Folder;
        }
    }
    QList<WineSetup> setups() const
    {
        QList<WineSetup> list;
        list.reserve(m_found.size());
        for (const Found &found : m_found)
            list.append(found.setup);
        return list;
    }

private:
    struct Found {
        WineSetup setup;
        bool plain = false;       // WINEPREFIX, above the GTA2 folder or ~/.wine
        bool tookManager = false; // a manager's build was taken into it
    };
    QList<Found> m_found;
    QHash<QString, qsizetype> m_byKey; // the canonical prefix: its entry in m_found
};

void addPlain(SetupList &list, const QString &home, const QString &name, const QString &prefix, bool mustExist)
{
    if (prefix.isEmpty() || (mustExist && !QFileInfo(prefix).isDir()))
        return;
    WineSetup setup;
    setup.prefix = QDir::cleanPath(QFileInfo(prefix).absoluteFilePath());
    setup.name = name.isEmpty() ? oneLine(withTilde(home, setup.prefix)) : name;
    list.add(setup, true);
}

// GTA2's folder from the game's exe: absolute, "~/...", "C:\\..." in the prefix, or relative to the prefix.
QString gta2FolderOf(const QString &home, const QString &prefix, const QString &exe)
{
    if (exe.isEmpty() || exe.contains(QChar(0)))
        return {};
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    QString path;
    if (drivePath.match(exe).hasMatch())
        path = WinePrefix::toUnixPath(prefix, exe);
    else if (exe.startsWith(QLatin1Char('/')) || exe.startsWith(QLatin1Char('~')))
        path = absolutePath(home, exe);
    else
        path = QDir::cleanPath(prefix + QLatin1Char('/') + exe);
    if (path.isEmpty())
        return {};
    const QString folder = QFileInfo(path).path();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void addLutris(SetupList &list, const QString &home, const QProcessEnvironment &environment)
{
    const QString config = xdgFolder(environment, QStringLiteral("XDG_CONFIG_HOME"), home, QStringLiteral(".config")) + QStringLiteral("/lutris");
    const QString data = xdgFolder(environment, QStringLiteral("XDG_DATA_HOME"), home, QStringLiteral(".local/share")) + QStringLiteral("/lutris");
    const QString defaultVersion = LutrisGameFile::runnerVersion(readSmallFile(config + QStringLiteral("/runners/wine.yml")));
    for (const QString &games : QStringList{config + QStringLiteral("/games"), data + QStringLiteral("/games")}) {
        for (const QString &fileName : entriesOf(games, QDir::Files, {QStringLiteral("*.yml")})) {
            const QString file = games + QLatin1Char('/') + fileName;
            const std::optional<LutrisGameFile::Game> game = LutrisGameFile::read(readSmallFile(file), fileName);
            if (!game)
                continue;
            WineSetup setup;
            setup.prefix = absolutePath(home, game->prefix);
            if (setup.prefix.isEmpty())
                continue;
            setup.name = QStringLiteral("Lutris: ") + oneLine(game->title);
            setup.gta2Folder = gta2FolderOf(home, setup.prefix, game->exe);
            const QString version = game->wineVersion.isEmpty() ? defaultVersion : game->wineVersion;
            // "system" is Lutris's name for the system's Wine.
            if (!isSystemWine(version))
                useNamedBuild(setup, data + QStringLiteral("/runners/wine"), version, QStringLiteral("Lutris's Wine build"), QStringLiteral("game"));
            list.add(setup, false);
        }
    }
}

void addBottles(SetupList &list, const QString &home, const QString &data, bool flatpak)
{
    const QString bottles = data + QStringLiteral("/bottles");
    for (const QString &folder : entriesOf(bottles, QDir::Dirs)) {
        const QString file = bottles + QLatin1Char('/') + folder + QStringLiteral("/bottle.yml");
        const std::optional<BottleFile::Bottle> bottle = BottleFile::read(readSmallFile(file));
        if (!bottle)
            continue;
        // Path is the bottle's folder under bottles/, or an absolute path for one kept elsewhere
        // (Custom_Path); anything else stands for the folder holding the file.
        WineSetup setup;
        const QString path = bottle->path.isEmpty() ? QString() : QDir::cleanPath(bottle->path);
        if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('~')))
            setup.prefix = absolutePath(home, path);
        else if (isFolderName(path) && !bottle->customPath)
            setup.prefix = bottles + QLatin1Char('/') + path;
        else
            setup.prefix = bottles + QLatin1Char('/') + folder;
        if (setup.prefix.isEmpty())
            continue;
        setup.name = QStringLiteral("Bottles: ") + oneLine(bottle->name.isEmpty() ? folder : bottle->name);
        // A "sys-" runner is the system's Wine, which needs no sandbox.
        const QString &runner = bottle->runner;
        const bool systemWine = runner.isEmpty() || runner.startsWith(QLatin1String("sys-"));
        if (!systemWine && flatpak)
            setup.problem = QStringLiteral("Bottles from Flatpak runs its Wine inside its sandbox, which the lobby cannot use; the system's Wine "
                                           "is used for this bottle.");
        else if (!systemWine)
            useNamedBuild(setup, data + QStringLiteral("/runners"), runner, QStringLiteral("Bottles' runner"), QStringLiteral("bottle"));
        list.add(setup, false);
    }
}

void addPlayOnLinux(SetupList &list, const QString &home)
{
    const QString root = QDir::cleanPath(home + QStringLiteral("/.PlayOnLinux"));
    const QString prefixes = root + QStringLiteral("/wineprefix");
    for (const QString &name : entriesOf(prefixes, QDir::Dirs)) {
        WineSetup setup;
        setup.prefix = prefixes + QLatin1Char('/') + name;
        setup.name = QStringLiteral("PlayOnLinux: ") + oneLine(name);
        const PlayOnLinuxConfig::Prefix config = PlayOnLinuxConfig::read(readSmallFile(setup.prefix + QStringLiteral("/playonlinux.cfg")));
        const bool amd64 = config.arch == QLatin1String("amd64");
        // PlayOnLinux writes "System" for the system's Wine.
        if (!isSystemWine(config.version))
            useNamedBuild(setup, root + (amd64 ? QStringLiteral("/wine/linux-amd64") : QStringLiteral("/wine/linux-x86")), config.version,
                          amd64 ? QStringLiteral("PlayOnLinux's amd64 Wine") : QStringLiteral("PlayOnLinux's x86 Wine"), QStringLiteral("prefix"));
        list.add(setup, false);
    }
}

} // namespace

QList<WineSetup> WineSetupFinder::find(const QString &home, const QProcessEnvironment &environment, const QString &gta2Folder)
{
    SetupList list;
    addPlain(list, home, QStringLiteral("WINEPREFIX"), environment.value(QStringLiteral("WINEPREFIX")), false);
    addPlain(list, home, QString(), WinePrefix::above(gta2Folder), true);
    addPlain(list, home, QString(), QDir::cleanPath(home + QStringLiteral("/.wine")), true);
    addLutris(list, home, environment);
    const QString data = xdgFolder(environment, QStringLiteral("XDG_DATA_HOME"), home, QStringLiteral(".local/share"));
    addBottles(list, home, data + QStringLiteral("/bottles"), false);
    addBottles(list, home, QDir::cleanPath(home + QStringLiteral("/.var/app/com.usebottles.bottles/data/bottles")), true);
    addPlayOnLinux(list, home);
    return list.setups();
}

WineSetup WineSetupFinder::setupOf(const QString &prefix, const QList<WineSetup> &setups)
{
    const auto canonical = [](const QString &path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
    };
    const QString wanted = canonical(prefix);
    for (const WineSetup &setup : setups) {
        if (canonical(setup.prefix) == wanted)
            return setup;
    }
    WineSetup plain;
    plain.name = prefix;
    plain.prefix = QDir::cleanPath(prefix);
    return plain;
}
