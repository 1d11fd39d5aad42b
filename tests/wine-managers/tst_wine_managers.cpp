// The Wine prefixes the lobby finds, with the Wine build of each: the plain places (WINEPREFIX, the
// prefix above the GTA2 folder, ~/.wine) and those Lutris, Bottles and PlayOnLinux keep, in fake home
// folders laid out as each manager lays its files. The prefixes are plain folders: no Wine runs.
#include "platform/linux/lutris_game_file.h"
#include "platform/linux/wine_setup_finder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A home folder to lay out; "HOME" in any text stands for its path.
struct FakeHome {
    QStringList folders;                      // made below home
    QList<QPair<QString, QByteArray>> files;  // below home, with their bytes
    QStringList programs;                     // executable files below home (a Wine build's bin/wine)
    QList<QPair<QString, QString>> links;     // a link below home to a path below home
    QStringList pipes;                        // named pipes below home: reading one would never end
    QStringList environment;                  // "NAME=value"
    // Handed to the finder as the folder of the GTA2 in use; empty when the player has none.
    QString gta2Folder;
};

// Adds one layout to another, so a row can be put together from the small makers below. Lists are
// appended, while gta2Folder is replaced only by one that isn't empty. The left side is changed in
// place and returned, which allows chains such as home << a << b.
FakeHome &operator<<(FakeHome &home, const FakeHome &more)
{
    home.folders += more.folders;
    home.files += more.files;
    home.programs += more.programs;
    home.links += more.links;
    home.pipes += more.pipes;
    home.environment += more.environment;
    if (!more.gta2Folder.isEmpty())
        home.gta2Folder = more.gta2Folder;
    return home;
}

// An expected entry. The server is derived from the Wine path, so ".../bin/wine" gives
// ".../bin/wineserver". An empty wine stands for the system's Wine and leaves the server empty
// too.
WineSetup setup(const QString &name, const QString &prefix, const QString &wine = {}, const QString &gta2Folder = {},
                const QString &problem = {})
{
    WineSetup s;
    s.name = name;
    s.prefix = prefix;
    s.wine = wine;
    if (!wine.isEmpty())
        s.wineServer = wine + u"server"_s;
    s.gta2Folder = gta2Folder;
    s.problem = problem;
    return s;
}

// A Wine build's two programs in `bin`.
QStringList build(const QString &bin)
{
    // Gives only the paths; find() makes the files once they are in a layout's programs.
    return {bin + u"/wine"_s, bin + u"/wineserver"_s};
}

// These four are relative to home with no slash at either end, so they can be used both as layout
// paths and after "HOME/" in expected ones.
const QString kLutrisBuilds = u".local/share/lutris/runners/wine"_s;
const QString kLutrisGames = u".config/lutris/games"_s;
const QString kBottles = u".local/share/bottles"_s;
const QString kFlatpakBottles = u".var/app/com.usebottles.bottles/data/bottles"_s;

// Writes only the game's file, not the prefix it names. Rows built on this alone show that a
// Lutris prefix is listed even when its folder isn't there.
FakeHome lutrisGame(const QString &fileName, const QByteArray &yml, const QString &games = kLutrisGames)
{
    FakeHome home;
    home.files.append({games + u'/' + fileName, yml});
    return home;
}

// The folder's name and the Name and Path inside the file are given separately, so a row can make
// them differ.
FakeHome bottle(const QString &data, const QString &folder, const QByteArray &yml)
{
    FakeHome home;
    home.folders << data + u"/bottles/"_s + folder;
    home.files.append({data + u"/bottles/"_s + folder + u"/bottle.yml"_s, yml});
    return home;
}

// A null cfg means no playonlinux.cfg at all; an empty but non-null one would write an empty file.
FakeHome playOnLinux(const QString &name, const QByteArray &cfg)
{
    FakeHome home;
    home.folders << u".PlayOnLinux/wineprefix/"_s + name;
    if (!cfg.isNull())
        home.files.append({u".PlayOnLinux/wineprefix/"_s + name + u"/playonlinux.cfg"_s, cfg});
    return home;
}

FakeHome folders(const QStringList &list)
{
    FakeHome home;
    home.folders = list;
    return home;
}

FakeHome programs(const QStringList &list)
{
    FakeHome home;
    home.programs = list;
    return home;
}

// Ends while the "game:" block is still open, so a row can append either more two-space keys of
// the game or a new top-level block such as "wine:".
const QByteArray kGta2Game = "game:\n  exe: HOME/Games/gta2/drive_c/GTA2/gta2.exe\n  prefix: HOME/Games/gta2\n";

} // namespace

// Lets QTest::addColumn and QFETCH carry the type. It has to stand outside any namespace, hence
// after the anonymous one closes.
Q_DECLARE_METATYPE(FakeHome)

class TestWineManagers : public QObject {
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void lutrisTitle_data();
    void lutrisTitle();
};

// Each row pairs a home to lay out with the complete list the finder must return, in order. An
// entry with an empty wine and no problem means the system's Wine is the right choice; with a
// problem it is a fallback the player is told about.
void TestWineManagers::find_data()
{
    QTest::addColumn<FakeHome>("layout");
    QTest::addColumn<QList<WineSetup>>("expected"); // "HOME" for the home folder in its paths and problems

    const QString gta2 = u"HOME/Games/gta2"_s;
    const QString gta2Folder = u"HOME/Games/gta2/drive_c/GTA2/"_s;

    QTest::newRow("empty home") << FakeHome() << QList<WineSetup>();
    QTest::newRow("plain ~/.wine") << folders({u".wine"_s}) << QList<WineSetup>{setup(u"~/.wine"_s, u"HOME/.wine"_s)};
    {
        FakeHome home = folders({u".wine"_s});
        // Neither "somewhere" nor "pfx" is made. The path is still listed, with ".." resolved and
        // the last slash dropped: HOME/somewhere/../pfx/ becomes HOME/pfx.
        home.environment << u"WINEPREFIX=HOME/somewhere/../pfx/"_s;
        QTest::newRow("WINEPREFIX, there or not, before ~/.wine")
            << home << QList<WineSetup>{setup(u"WINEPREFIX"_s, u"HOME/pfx"_s), setup(u"~/.wine"_s, u"HOME/.wine"_s)};
    }
    {
        FakeHome home = folders({u"Games/gta2/drive_c/GTA2"_s, u".wine"_s});
        home.gta2Folder = gta2Folder;
        QTest::newRow("prefix above the GTA2 folder")
            << home << QList<WineSetup>{setup(u"~/Games/gta2"_s, gta2), setup(u"~/.wine"_s, u"HOME/.wine"_s)};
        // The row above holds its own copy, so home can be changed and used again. The GTA2 folder
        // is still set but no longer exists, and its prefix must then give no entry.
        home.folders = QStringList{u".wine"_s};
        QTest::newRow("prefix above the GTA2 folder, missing") << home << QList<WineSetup>{setup(u"~/.wine"_s, u"HOME/.wine"_s)};
    }

    // Lutris.
    {
        // The title comes from the file name without its closing number, and the version is the
        // name of the folder below runners/wine that holds bin/wine.
        FakeHome home = lutrisGame(u"grand-theft-auto-2-1701234567.yml"_s,
                                   kGta2Game + "  arch: win64\nsystem: {}\nwine:\n  version: lutris-7.2-2-x86_64\n");
        home << programs(build(kLutrisBuilds + u"/lutris-7.2-2-x86_64/bin"_s));
        QTest::newRow("Lutris, its own build")
            << home << QList<WineSetup>{setup(u"Lutris: Grand Theft Auto 2"_s, gta2, u"HOME/"_s + kLutrisBuilds + u"/lutris-7.2-2-x86_64/bin/wine"_s, gta2Folder)};
    }
    // A missing build doesn't drop the game: the entry keeps its prefix and folder, has no wine,
    // and names the path that was looked for.
    QTest::newRow("Lutris, build missing")
        << lutrisGame(u"gta2-12.yml"_s, kGta2Game + "wine:\n  version: lutris-GE-Proton8-26-x86_64\n")
        << QList<WineSetup>{setup(u"Lutris: Gta2"_s, gta2, {}, gta2Folder,
                                  u"Lutris's Wine build \"lutris-GE-Proton8-26-x86_64\" is missing: no HOME/.local/share/lutris/runners/wine/"
                                  "lutris-GE-Proton8-26-x86_64/bin/wine. The system's Wine is used for this game."_s)};
    {
        // Newer Lutris keeps its games below ~/.local/share; the runner's file names the build.
        FakeHome home = lutrisGame(u"gta-2-99.yml"_s, kGta2Game, u".local/share/lutris/games"_s);
        // The game's own file has no wine block, so the version is taken from here. The trailing
        // "# default" is a YAML comment and must not become part of the folder name.
        home.files.append({u".config/lutris/runners/wine.yml"_s, "wine:\n  version: wine-ge-8-26-x86_64 # default\n"});
        home << programs(build(kLutrisBuilds + u"/wine-ge-8-26-x86_64/bin"_s));
        QTest::newRow("Lutris, the runner's default build")
            << home << QList<WineSetup>{setup(u"Lutris: Gta 2"_s, gta2, u"HOME/"_s + kLutrisBuilds + u"/wine-ge-8-26-x86_64/bin/wine"_s, gta2Folder)};
    }
    {
        // A native game: without a prefix it gives no entry.
        FakeHome home = lutrisGame(u"a-linux-game-1.yml"_s, "game:\n  exe: HOME/games/x/run.sh\n");
        // The "~" is expanded, and the relative exe is taken from the prefix, giving
        // HOME/Games/gta2/drive_c/GTA2/. The version "system" is no missing build, so no problem
        // is expected.
        home << lutrisGame(u"gta2-2.yml"_s, "game:\n  prefix: '~/Games/gta2'\n  exe: drive_c/GTA2/gta2.exe\nwine:\n  version: system\n");
        QTest::newRow("Lutris: no prefix skipped; exe relative to the prefix; system Wine")
            << home << QList<WineSetup>{setup(u"Lutris: Gta2"_s, gta2, {}, gta2Folder)};
    }
    // After the C++ escapes the file holds "C:\\GTA2\\gta2.exe", which YAML double quotes turn
    // into C:\GTA2\gta2.exe. Drive C is the prefix's drive_c, so the folder comes out as in the
    // other rows.
    QTest::newRow("Lutris, exe as a Windows path")
        << lutrisGame(u"gta2-3.yml"_s, "game:\n  prefix: HOME/Games/gta2\n  exe: \"C:\\\\GTA2\\\\gta2.exe\"\n")
        << QList<WineSetup>{setup(u"Lutris: Gta2"_s, gta2, {}, gta2Folder)};
    // Joined as it stands, this version would climb four folders from runners/wine and end in
    // HOME/.local/bin. It is refused as a name before any file is looked for, so the message
    // differs from that of a missing build.
    QTest::newRow("Lutris, a build named out of its folder")
        << lutrisGame(u"gta2-4.yml"_s, kGta2Game + "wine:\n  version: ../../../../bin\n")
        << QList<WineSetup>{setup(u"Lutris: Gta2"_s, gta2, {}, gta2Folder,
                                  u"Lutris's Wine build \"../../../../bin\" is not a folder name. The system's Wine is used for this game."_s)};

    // Bottles.
    {
        // With Custom_Path false, Path is a folder name below the data folder's bottles. The
        // bottle's file names no exe, so the expected GTA2 folder is empty.
        FakeHome home = bottle(kBottles, u"gta2"_s, "Name: gta2\nPath: gta2\nCustom_Path: false\nRunner: soda-7.0-9\nArch: win64\n");
        home << programs(build(kBottles + u"/runners/soda-7.0-9/bin"_s));
        QTest::newRow("Bottles, runner there")
            << home << QList<WineSetup>{setup(u"Bottles: gta2"_s, u"HOME/"_s + kBottles + u"/bottles/gta2"_s, u"HOME/"_s + kBottles + u"/runners/soda-7.0-9/bin/wine"_s)};
    }
    // A runner called sys-wine-... is the system's Wine, so its absence from the runners folder is
    // no problem. The title is the file's Name, not the folder GTA2.
    QTest::newRow("Bottles, system runner")
        << bottle(kBottles, u"GTA2"_s, "Name: Grand Theft Auto 2\nPath: GTA2\nRunner: sys-wine-9.0\n")
        << QList<WineSetup>{setup(u"Bottles: Grand Theft Auto 2"_s, u"HOME/"_s + kBottles + u"/bottles/GTA2"_s)};
    {
        // With Custom_Path true, Path is the prefix itself, here outside the data folder and with
        // a space in it.
        FakeHome home = bottle(kBottles, u"elsewhere"_s, "Name: Elsewhere\nPath: HOME/Games/GTA2 Bottle\nCustom_Path: true\nRunner: caffe-7.20\n");
        home << folders({u"Games/GTA2 Bottle"_s});
        QTest::newRow("Bottles, custom path, runner missing")
            << home << QList<WineSetup>{setup(u"Bottles: Elsewhere"_s, u"HOME/Games/GTA2 Bottle"_s, {}, {},
                                              u"Bottles' runner \"caffe-7.20\" is missing: no HOME/.local/share/bottles/runners/caffe-7.20/bin/wine. "
                                              "The system's Wine is used for this bottle."_s)};
    }
    {
        FakeHome home = bottle(kFlatpakBottles, u"gta2"_s, "Name: gta2\nPath: gta2\nRunner: soda-7.0-9\n");
        // The runner is put in place on purpose: the entry must have no wine even though the file
        // is there.
        home << programs(build(kFlatpakBottles + u"/runners/soda-7.0-9/bin"_s));
        // This bottle asks for the system's Wine, which is what it gets, so it carries no problem
        // although it is from Flatpak too.
        home << bottle(kFlatpakBottles, u"sys"_s, "Name: sys\nPath: sys\nRunner: sys-wine-9.0\n");
        QTest::newRow("Bottles from Flatpak: its runners are not used")
            << home << QList<WineSetup>{setup(u"Bottles: gta2"_s, u"HOME/"_s + kFlatpakBottles + u"/bottles/gta2"_s, {}, {},
                                              u"Bottles from Flatpak runs its Wine inside its sandbox, which the lobby cannot use; the system's Wine "
                                              "is used for this bottle."_s),
                                        setup(u"Bottles: sys"_s, u"HOME/"_s + kFlatpakBottles + u"/bottles/sys"_s)};
    }

    // PlayOnLinux.
    {
        // ARCH picks the folder linux-x86 or linux-amd64, and VERSION the one below it. The second
        // prefix has its version in quotes, which must be stripped to reach "5.0".
        FakeHome home = playOnLinux(u"GTA2"_s, "ARCH=x86\nVERSION=4.0.3\n");
        home << playOnLinux(u"GTA2 64"_s, "ARCH=amd64\nVERSION=\"5.0\"\n");
        home << programs(build(u".PlayOnLinux/wine/linux-x86/4.0.3/bin"_s) + build(u".PlayOnLinux/wine/linux-amd64/5.0/bin"_s));
        QTest::newRow("PlayOnLinux, x86 and amd64 builds")
            << home << QList<WineSetup>{setup(u"PlayOnLinux: GTA2"_s, u"HOME/.PlayOnLinux/wineprefix/GTA2"_s, u"HOME/.PlayOnLinux/wine/linux-x86/4.0.3/bin/wine"_s),
                                        setup(u"PlayOnLinux: GTA2 64"_s, u"HOME/.PlayOnLinux/wineprefix/GTA2 64"_s,
                                              u"HOME/.PlayOnLinux/wine/linux-amd64/5.0/bin/wine"_s)};
    }
    {
        // Three ways to ask for the system's Wine without a problem: a has no VERSION, b has no
        // file, c says System. Only d names a build, and that one is missing.
        FakeHome home = playOnLinux(u"a"_s, "ARCH=x86\n");
        home << playOnLinux(u"b"_s, QByteArray()) << playOnLinux(u"c"_s, "ARCH=x86\nVERSION=System\n");
        home << playOnLinux(u"d"_s, "ARCH=x86\nVERSION=3.0\n");
        QTest::newRow("PlayOnLinux, system Wine and a build missing")
            << home << QList<WineSetup>{setup(u"PlayOnLinux: a"_s, u"HOME/.PlayOnLinux/wineprefix/a"_s),
                                        setup(u"PlayOnLinux: b"_s, u"HOME/.PlayOnLinux/wineprefix/b"_s),
                                        setup(u"PlayOnLinux: c"_s, u"HOME/.PlayOnLinux/wineprefix/c"_s),
                                        setup(u"PlayOnLinux: d"_s, u"HOME/.PlayOnLinux/wineprefix/d"_s, {}, {},
                                              u"PlayOnLinux's x86 Wine \"3.0\" is missing: no HOME/.PlayOnLinux/wine/linux-x86/3.0/bin/wine. "
                                              "The system's Wine is used for this prefix."_s)};
    }

    // All at once: one entry per prefix, the plain ones first taking the managers' names and builds.
    {
        FakeHome home = folders({u".wine"_s, u"Games/gta2/drive_c/GTA2"_s});
        home.gta2Folder = gta2Folder;
        // WINEPREFIX leads through a link to the gta2 bottle. The entry keeps the link's path but
        // takes the bottle's name and runner, and the bottle must not appear a second time under
        // its real path.
        home.environment << u"WINEPREFIX=HOME/link-to-bottle"_s;
        home << bottle(kBottles, u"gta2"_s, "Name: gta2\nPath: gta2\nRunner: soda-7.0-9\n");
        home << bottle(kBottles, u"other"_s, "Name: other\nPath: other\nRunner: sys-wine\n");
        home.links.append({u"link-to-bottle"_s, kBottles + u"/bottles/gta2"_s});
        home << programs(build(kBottles + u"/runners/soda-7.0-9/bin"_s) + build(kLutrisBuilds + u"/lutris-7.2/bin"_s));
        home << lutrisGame(u"gta2-1.yml"_s, kGta2Game + "wine:\n  version: lutris-7.2\n");
        // The same prefix as in gta2-1.yml but for the closing slash. It adds no entry, and the
        // first file's build and exe folder stay.
        home << lutrisGame(u"gta2-2.yml"_s, "game:\n  prefix: HOME/Games/gta2/\n  exe: x/y.exe\n");
        // Claims ~/.wine, so that entry is called "Lutris: Other" instead of "~/.wine" and gains a
        // GTA2 folder, while its place in the order stays that of the plain prefix.
        home << lutrisGame(u"other-3.yml"_s, "game:\n  prefix: HOME/.wine\n  exe: drive_c/GTA2/gta2.exe\n");
        home << playOnLinux(u"GTA2"_s, QByteArray());
        QTest::newRow("managers at once: order and one entry per prefix")
            << home << QList<WineSetup>{setup(u"Bottles: gta2"_s, u"HOME/link-to-bottle"_s, u"HOME/"_s + kBottles + u"/runners/soda-7.0-9/bin/wine"_s),
                                        setup(u"Lutris: Gta2"_s, gta2, u"HOME/"_s + kLutrisBuilds + u"/lutris-7.2/bin/wine"_s, gta2Folder),
                                        setup(u"Lutris: Other"_s, u"HOME/.wine"_s, {}, u"HOME/.wine/drive_c/GTA2/"_s),
                                        setup(u"Bottles: other"_s, u"HOME/"_s + kBottles + u"/bottles/other"_s),
                                        setup(u"PlayOnLinux: GTA2"_s, u"HOME/.PlayOnLinux/wineprefix/GTA2"_s)};
    }

    // Broken files: each gives nothing (or is cut where it breaks), and the rest are still found.
    {
        // The length is given because the bytes start with a zero, where a plain C string would
        // end.
        FakeHome home = lutrisGame(u"garbage-1.yml"_s, QByteArray("\x00\xff\xfe game:\n\x01 prefix: /x\n\xc3", 23));
        home << lutrisGame(u"list-2.yml"_s, "- game:\n    prefix: /list\n- wine: x\n");
        home << lutrisGame(u"tabs-3.yml"_s, "game:\n\tprefix: /tabs\n");
        home << lutrisGame(u"quote-4.yml"_s, "game:\n  prefix: \"/unterminated\n  exe: x\n");
        // The prefix line itself is well formed, so only the file's size, a little over 2 MiB, can
        // keep /huge out of the result.
        home << lutrisGame(u"huge-5.yml"_s, "game:\n  prefix: /huge\n" + QByteArray(2 * 1024 * 1024, '#'));
        QByteArray deep = "game:\n";
        // Forty nested "a:" keys, indented by 2 to 80 spaces, with a prefix below them at 82. The
        // last line returns to 2 spaces, directly under "game:", and its /deep is the one to find:
        // nesting is passed over without losing the keys after it.
        for (int level = 1; level <= 40; ++level)
            deep += QByteArray(2 * level, ' ') + "a:\n";
        deep += QByteArray(82, ' ') + "prefix: /too-deep\n  prefix: /deep\n";
        home << lutrisGame(u"deep-6.yml"_s, deep);
        // Opening a pipe for reading waits for a writer that never comes, so a finder that opened
        // one by name alone would hang here.
        home.pipes << kLutrisGames + u"/pipe-7.yml"_s << kBottles + u"/bottles/piped/bottle.yml"_s;
        // mkfifo makes no parent folders, so the bottle's folder has to be in the layout. The
        // Lutris games folder already comes with the files above.
        home.folders << kBottles + u"/bottles/piped"_s;
        // The literal is split after \x7f because the E of ELF is a hex digit and would be read as
        // part of the escape.
        home << bottle(kBottles, u"a-garbage"_s, QByteArray("\x7f" "ELF\x02\x01\x01\x00", 8));
        home << bottle(kBottles, u"b-list"_s, "[Name, Path]\n");
        // The file holds the escapes \n and \t inside double quotes, which stand for a line break
        // and a tab. Each must come out as a space, "GTA 2" and "soda x", so that names stay on
        // one line, and such a runner is then refused as a folder name.
        home << bottle(kBottles, u"ctrl"_s, "Name: \"GTA\\n2\"\nPath: ctrl\nRunner: \"soda\\tx\"\n");
        // A PlayOnLinux prefix is known by its folder, so an unreadable file costs it only its
        // build: it is still listed, with the system's Wine.
        home << playOnLinux(u"binary"_s, QByteArray("\xff\xfe\x00=\x00\nVERSION", 12));
        home << lutrisGame(u"gta2-8.yml"_s, "game:\n  prefix: HOME/Games/gta2 # the one to find\n");
        home << bottle(kBottles, u"good"_s, "Name: 'good one'\nPath: good\n");
        QTest::newRow("broken files")
            << home << QList<WineSetup>{setup(u"Lutris: Deep"_s, u"/deep"_s), setup(u"Lutris: Gta2"_s, gta2),
                                        setup(u"Bottles: GTA 2"_s, u"HOME/"_s + kBottles + u"/bottles/ctrl"_s, {}, {},
                                              u"Bottles' runner \"soda x\" is not a folder name. The system's Wine is used for this bottle."_s),
                                        setup(u"Bottles: good one"_s, u"HOME/"_s + kBottles + u"/bottles/good"_s),
                                        setup(u"PlayOnLinux: binary"_s, u"HOME/.PlayOnLinux/wineprefix/binary"_s)};
    }
    {
        FakeHome home = lutrisGame(u"gta2-1.yml"_s, kGta2Game, u"config/lutris/games"_s);
        home << bottle(u"data/bottles"_s, u"b"_s, "Name: b\nPath: b\n");
        // Lies in the default data folder, which must not be searched once XDG_DATA_HOME points
        // elsewhere; it is absent from the expected list.
        home << bottle(kBottles, u"not-here"_s, "Name: not here\nPath: not-here\n");
        home.environment << u"XDG_CONFIG_HOME=HOME/config"_s << u"XDG_DATA_HOME=HOME/data"_s;
        QTest::newRow("XDG folders moved")
            << home << QList<WineSetup>{setup(u"Lutris: Gta2"_s, gta2, {}, gta2Folder), setup(u"Bottles: b"_s, u"HOME/data/bottles/bottles/b"_s)};
    }
}

// Lays the row's home out on disk, runs the finder over it and compares each field of every entry.
// Folders and files are made before links and pipes, as mkfifo needs its parent folder to exist.
void TestWineManagers::find()
{
    QFETCH(FakeHome, layout);
    QFETCH(QList<WineSetup>, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString home = dir.path() + u"/home"_s;
    // Takes its text by value, because replace() changes the string it is called on. An empty text
    // stays empty.
    const auto inHome = [&](QString text) { return text.replace(u"HOME"_s, home); };
    QVERIFY(QDir().mkpath(home));
    for (const QString &folder : std::as_const(layout.folders))
        QVERIFY(QDir().mkpath(home + u'/' + folder));
    // Makes the parent folders as well, so a layout needn't list them. A failed check in here
    // leaves only the lambda: the row is marked failed, but find() carries on.
    const auto write = [&](const QString &path, const QByteArray &bytes) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    // The bytes are copied first, since replace() works in place and the layout is const here.
    for (const auto &[path, bytes] : std::as_const(layout.files))
        write(home + u'/' + path, QByteArray(bytes).replace("HOME", home.toUtf8()));
    for (const QString &program : std::as_const(layout.programs)) {
        // Ends with an error if it is ever run; the finder only has to see that it is there.
        write(home + u'/' + program, "#!/bin/sh\nexit 1\n");
        // A freshly written file isn't executable, and a Wine build's programs are.
        QVERIFY(QFile::setPermissions(home + u'/' + program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // QFile::link takes the target first and the link's own path second, the reverse of the pair
    // in the layout.
    for (const auto &[link, target] : std::as_const(layout.links))
        QVERIFY(QFile::link(home + u'/' + target, home + u'/' + link));
    for (const QString &pipe : std::as_const(layout.pipes))
        QCOMPARE(mkfifo(QFile::encodeName(home + u'/' + pipe).constData(), 0600), 0);
    // Starts empty rather than from the system's environment, so a WINEPREFIX or XDG folder set on
    // the developer's machine can't change the result.
    QProcessEnvironment environment;
    for (const QString &variable : std::as_const(layout.environment)) {
        // Splits at the first "=", so a value may hold more of them.
        const qsizetype equals = variable.indexOf(u'=');
        environment.insert(variable.left(equals), inHome(variable.mid(equals + 1)));
    }

    const QList<WineSetup> found = WineSetupFinder::find(home, environment, inHome(layout.gta2Folder));

    QStringList foundNames;
    QStringList expectedNames;
    for (const WineSetup &s : found)
        foundNames << s.name;
    for (const WineSetup &s : std::as_const(expected))
        expectedNames << s.name;
    // Names come first: a wrong order or a missing entry shows up as a readable list. Equal lists
    // also have equal length, which keeps found[i] in range in the loop below.
    QCOMPARE(foundNames, expectedNames);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const WineSetup &got = found[i];
        const WineSetup &want = expected[i];
        // Paths are compared as text, not by the file they lead to, so the spelling counts: the
        // link in WINEPREFIX has to stay a link.
        QCOMPARE(got.prefix, inHome(want.prefix));
        QCOMPARE(got.wine, inHome(want.wine));
        QCOMPARE(got.wineServer, inHome(want.wineServer));
        QCOMPARE(got.gta2Folder, inHome(want.gta2Folder));
        QCOMPARE(got.problem, inHome(want.problem));
    }
}

void TestWineManagers::lutrisTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // The closing number is dropped, dashes become spaces and each word gets a capital.
    QTest::newRow("slug and id") << u"grand-theft-auto-2-1701234567.yml"_s << u"Grand Theft Auto 2"_s;
    QTest::newRow("no id") << u"gta2.yml"_s << u"Gta2"_s;
    // With the number dropped nothing would be left, so it is kept as the title.
    QTest::newRow("only an id") << u"1701234567.yml"_s << u"1701234567"_s;
    // The 5 goes as the id, and the empty part between the two dashes adds no extra space.
    QTest::newRow("doubled dashes") << u"gta--2-x-5.yml"_s << u"Gta 2 X"_s;
    // No words remain after splitting at the dashes, so the name without ".yml" is returned as it
    // is, never an empty title.
    QTest::newRow("nothing but dashes") << u"--.yml"_s << u"--"_s;
}

void TestWineManagers::lutrisTitle()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(LutrisGameFile::title(fileName), title);
}

QTEST_GUILESS_MAIN(TestWineManagers)
#include "tst_wine_managers.moc"
