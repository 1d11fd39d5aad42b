/*
 * Runs the map handling over real files in a temporary GTA2 folder and checks what it leaves on
 * disk and what it tells the user. The tests go from the whole create-game set-up to its steps:
 * keeping maps by keep.ini, matching names without case, copying a map's sister versions, building
 * the map list, numbering maps by description, and the file routines underneath. A test builds a
 * MapWorld, writes its files, calls the step and then compares folders, status lines and chat
 * lines; many also require an empty chat, so an unexpected complaint fails them.
 */
#include "map_world.h"
#include "line_in_source.h"

#include "common/lobby_error.h"
#include "gta2/gta2_map_order.h"
#include "gta2/map_keeper.h"
#include "gta2/map_list_builder.h"
#include "gta2/map_variant_copier.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// QFETCH takes values out of QVariant, so the enums used as table columns are registered.
Q_DECLARE_METATYPE(MapFolder)
Q_DECLARE_METATYPE(FakeMapLister::Order)

namespace {

// True when one line has this colour and contains the text. The colour must match as well, so an
// error text in another colour does not count.
bool chatHas(const RecordingChat &chat, ChatColour colour, const QString &part)
{
    return std::any_of(chat.lines.begin(), chat.lines.end(), [&](const auto &line) { return line.first == colour && line.second.contains(part); });
}

// Printed with a failed check, so the log shows what the chat held instead.
QString chatText(const RecordingChat &chat)
{
    QStringList text;
    for (const auto &line : chat.lines)
        text.append(line.second);
    return text.join(QLatin1Char('\n'));
}

} // namespace

class TestMapManagement : public QObject {
    Q_OBJECT

private slots:
    // The whole set-up: keep the maps, choose the folder, build the list.
    void setUp_data();
    void setUp();
    void keepIni_data();
    void keepIni();
    void selectedMapComesBackWithoutKeepIni();
    void keepMapsStopsWhenDataIsNotWritable();
    void keepMapsFailureIsReported();
    void refusedNamesTouchNothing_data();
    void refusedNamesTouchNothing();

    // GTA2 finds files without regard to case (Wine folds case on Linux), and keep.ini may come from Windows.
    void namesFoldAsWineFoldsThem_data();
    void namesFoldAsWineFoldsThem();
    void lookUpsFoldCase_data();
    void lookUpsFoldCase();
    void keepIniBringsBackParkedMapsInAnyCase_data();
    void keepIniBringsBackParkedMapsInAnyCase();
    void namesDifferingOnlyInCaseAreOneMap_data();
    void namesDifferingOnlyInCaseAreOneMap();
    void keepIniEncodings_data();
    void keepIniEncodings();

    void variants_data();
    void variants();

    void listCells_data();
    void listCells();
    void listColumnsFollowTheListersOrder();
    void listHasRoomFor22Columns();
    void hostileMapFilesAreLeftOut();

    void mapNumberFollowsTheListersOrder_data();
    void mapNumberFollowsTheListersOrder();
    void mapNumberNeedsFiveLines();

    void fileRoutinesReportTheirFailures();
    void copyReplacesTheTarget();
    void moveReplacesTheTarget();
    void existsAsksAboutAFolderWithASlash();
};

// Up to 100 maps in total stay in "data" or return to it and are listed from there. With 150,
// data/tempMMP ends up holding all 150 and is listed instead, while "data" keeps what the keeper
// left.
void TestMapManagement::setUp_data()
{
    QTest::addColumn<int>("inData");
    QTest::addColumn<int>("onlyParked"); // maps in data/tempMMP and not in data
    QTest::addColumn<int>("kept");       // names in keep.ini; -1: no keep.ini
    QTest::addColumn<int>("dataAfter");
    QTest::addColumn<int>("parkedAfter"); // -1: data/tempMMP was never made
    QTest::addColumn<MapFolder>("folder");
    QTest::addColumn<bool>("noKeepIniLine");

    // With 80 maps keep.ini is not missed: its absence gives no status line, and data/tempMMP is
    // not made.
    QTest::newRow("80 fit in data") << 80 << 0 << -1 << 80 << -1 << MapFolder::Data << false;
    QTest::newRow("150 without keep.ini") << 150 << 0 << -1 << 150 << 150 << MapFolder::TempMmp << true;
    // The keeper moves 150 - 95 = 55 maps out; the 95 left in "data" are then copied too, so
    // data/tempMMP holds 55 + 95 = 150 and "data" still 95.
    QTest::newRow("150 with 95 kept") << 150 << 0 << 95 << 95 << 150 << MapFolder::TempMmp << false;
    // 30 + 20 = 50 fit, so the parked maps go back to "data" and data/tempMMP stays behind empty:
    // 0, not -1.
    QTest::newRow("30 and 20 parked come together") << 30 << 20 << -1 << 50 << 0 << MapFolder::Data << true;
    // Exactly 100 still counts as fitting: nothing is copied and data/tempMMP is not made, though
    // the missing keep.ini is reported here.
    QTest::newRow("100 is GTA2's limit") << 100 << 0 << -1 << 100 << -1 << MapFolder::Data << true;
}

void TestMapManagement::setUp()
{
    QFETCH(int, inData);
    QFETCH(int, onlyParked);
    QFETCH(int, kept);
    QFETCH(int, dataAfter);
    QFETCH(int, parkedAfter);
    QFETCH(MapFolder, folder);
    QFETCH(bool, noKeepIniLine);

    MapWorld world;
    const QStringList data = world.addMaps(MapFolder::Data, inData);
    if (onlyParked > 0)
        world.addMaps(MapFolder::TempMmp, onlyParked, QStringLiteral("parked"));
    // The numbers are padded with zeros, so the first names are also the first in sorted order and
    // can be compared directly with the folder.
    if (kept >= 0)
        world.writeKeepIni(data.mid(0, kept));

    MapFolder chosen = MapFolder::Data;
    const MapList list = world.setUp(QStringLiteral("-"), &chosen);

    QCOMPARE(chosen, folder);
    QCOMPARE(world.names(MapFolder::Data).size(), dataAfter);
    if (kept >= 0)
        QCOMPARE(world.names(MapFolder::Data), data.mid(0, kept));
    // Without a need for data/tempMMP the folder must not appear at all; an empty one would be a
    // failure here.
    if (parkedAfter < 0)
        QVERIFY(!QFileInfo::exists(world.paths.folder(MapFolder::TempMmp)));
    else
        QCOMPARE(world.names(MapFolder::TempMmp).size(), parkedAfter);
    QCOMPARE(list.rowCount(), inData + onlyParked);
    QCOMPARE(list.headers().at(1), QStringLiteral("MMP files (%1)").arg(inData + onlyParked));
    // Compares presence with the expected flag, so an unwanted line fails the test as much as a
    // missing one.
    QCOMPARE(world.status.lines.contains(world.lobbyFolder() + QStringLiteral("/keep.ini does not exist.  No MMP files will be moved to the tempMMP folder.")),
             noKeepIniLine);
    QCOMPARE(world.status.lines.last(), QStringLiteral("Using ") + world.folder(folder) + QStringLiteral(" to build the MMP list"));
    QVERIFY2(world.chat.lines.isEmpty(), qPrintable(chatText(world.chat)));
    QVERIFY(world.reports.isEmpty());
}

void TestMapManagement::keepIni_data()
{
    QTest::addColumn<QStringList>("keepLines");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("inData"); // expected, sorted
    QTest::addColumn<QString>("chatPart");   // a Red chat line, when one is expected

    // 120 maps map000.mmp..map119.mmp, all in data to begin with.
    QStringList first95;
    for (int i = 0; i < 95; ++i)
        first95.append(QStringLiteral("map%1.mmp").arg(i, 3, 10, QLatin1Char('0')));
    const QStringList firstTwo = first95.mid(0, 2);

    // 95 names fill the limit; map100.mmp would be the 96th and is moved out with the rest, which
    // makes 120 - 95 = 25 moves.
    QTest::newRow("lines after the 95th are ignored") << first95 + QStringList{QStringLiteral("map100.mmp")} << QStringLiteral("-") << first95 << QString();
    QTest::newRow("names kept without regard to case") << QStringList{QStringLiteral("MAP000.MMP"), QStringLiteral("Map001.mmp")} << QString() << firstTwo << QString();
    QTest::newRow("blank lines and blanks around names") << QStringList{QString(), QStringLiteral("  map000.mmp "), QString(), QStringLiteral("map001.mmp")}
                                                         << QString() << firstTwo << QString();
    // map110.mmp is not in keep.ini, so it is moved out like the others and then copied back: 120
    // - 3 + 1 = 118 moves, and the map lies in both folders.
    QTest::newRow("selected map stays") << firstTwo << QStringLiteral("map110.mmp") << firstTwo + QStringList{QStringLiteral("map110.mmp")} << QString();
    // A refused line is skipped with a chat line and does not end the reading: map001.mmp, after
    // three refused names, is still kept.
    QTest::newRow("refused names are skipped")
        << QStringList{QStringLiteral("map000.mmp"), QStringLiteral("../map001.mmp"), QStringLiteral("C:map002.mmp"), QStringLiteral("CON.mmp"), QStringLiteral("map001.mmp")}
        << QString() << firstTwo << QStringLiteral("keep.ini names \"../map001.mmp\", which is refused: the name has a folder part.");
}

void TestMapManagement::keepIni()
{
    QFETCH(QStringList, keepLines);
    QFETCH(QString, selected);
    QFETCH(QStringList, inData);
    QFETCH(QString, chatPart);

    MapWorld world;
    world.addMaps(MapFolder::Data, 120);
    world.writeKeepIni(keepLines);
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {}).keepMaps(selected);

    // An empty name and "-" both stand for no selection, and neither is longer than one character.
    const bool selects = selected.size() > 1;
    const QStringList moved = world.status.lines.filter(QRegularExpression(QStringLiteral("^Moved ")));
    // The selected map is moved before it is copied back, so it adds one move although it ends in
    // "data".
    QCOMPARE(moved.size(), 120 - inData.size() + (selects ? 1 : 0));
    // map119.mmp is in no row's kept names and is not selected, so its move can be checked for all
    // rows.
    QVERIFY(moved.contains(QStringLiteral("Moved ") + world.folder(MapFolder::Data) + QStringLiteral("map119.mmp to ") + world.folder(MapFolder::TempMmp)));
    QCOMPARE(world.status.lines.contains(QStringLiteral("Copied ") + world.folder(MapFolder::TempMmp) + selected + QStringLiteral(" to ")
                                         + world.folder(MapFolder::Data) + selected),
             selects);
    QCOMPARE(world.names(MapFolder::Data), inData);
    QCOMPARE(world.names(MapFolder::TempMmp).size(), 120 - inData.size() + (selected.size() > 1 ? 1 : 0));
    if (chatPart.isEmpty())
        QVERIFY2(world.chat.lines.isEmpty(), qPrintable(chatText(world.chat)));
    else
        QVERIFY2(chatHas(world.chat, ChatColour::Red, chatPart), qPrintable(chatText(world.chat)));
}

// Without keep.ini nothing is moved, but a map about to be played that waits in data/tempMMP must
// still reach "data", or GTA2 would not find it.
void TestMapManagement::selectedMapComesBackWithoutKeepIni()
{
    // far000.mmp is there to show that the other parked map is not brought along: just far001.mmp,
    // the second name, reaches "data".
    MapWorld world;
    world.addMaps(MapFolder::Data, 3);
    const QStringList parked = world.addMaps(MapFolder::TempMmp, 2, QStringLiteral("far"));
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {}).keepMaps(parked.at(1));
    QCOMPARE(world.names(MapFolder::Data), (QStringList{QStringLiteral("far001.mmp"), QStringLiteral("map000.mmp"), QStringLiteral("map001.mmp"),
                                                        QStringLiteral("map002.mmp")}));
    QCOMPARE(world.names(MapFolder::TempMmp), parked);
    QCOMPARE(world.status.lines.constLast(), QStringLiteral("Copied ") + world.folder(MapFolder::TempMmp) + parked.at(1) + QStringLiteral(" to ")
                                                 + world.folder(MapFolder::Data) + parked.at(1));
}

void TestMapManagement::keepMapsStopsWhenDataIsNotWritable()
{
    MapWorld world;
    const QStringList data = world.addMaps(MapFolder::Data, 150);
    world.writeKeepIni(data.mid(0, 10));
    // A folder in the place of the keeper's test file makes its write fail. This works whatever
    // the user's rights are, where a read-only "data" would not stop root.
    QVERIFY(QDir().mkdir(world.folder(MapFolder::Data) + QStringLiteral("writetest.dat")));
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {}).keepMaps(QStringLiteral("-"));
    QCOMPARE(world.names(MapFolder::Data).size(), 150);
    // The write test comes before the first change, so the failure leaves no data/tempMMP and no
    // half-moved maps.
    QVERIFY(!QFileInfo::exists(world.paths.folder(MapFolder::TempMmp)));
    QCOMPARE(world.status.lines.size(), 1);
    QVERIFY2(world.status.lines.first().startsWith(QStringLiteral("Error during write test: ")), qPrintable(world.status.lines.first()));
}

// A failure gives one line, in the chat, the status box and the report, naming the source line.
void TestMapManagement::keepMapsFailureIsReported()
{
    MapWorld world;
    const QStringList data = world.addMaps(MapFolder::Data, 150);
    world.writeKeepIni(data.mid(0, 95));
    // A file with the folder's name makes the directory impossible to create, with 150 - 95 = 55
    // maps waiting to move.
    world.writeFile(world.paths.folder(MapFolder::TempMmp), "a file where the folder belongs");
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [&](const QString &text) { world.reports.append(text); })
        .keepMaps(QStringLiteral("-"));

    // The expected line number is looked up in the keeper's source, so edits above the throw need
    // no change here; changing the text of the throw does.
    const int line = sourceLine(QStringLiteral("lobby/gta2/map_keeper.cpp"), QStringLiteral("throw LobbyError(QStringLiteral(\"Unable to make the directory"));
    QVERIFY(line > 0);
    const QString text = QStringLiteral("KeepMaps() error: Unable to make the directory ") + world.paths.folder(MapFolder::TempMmp) + QStringLiteral(" Line: ")
        + QString::number(line);
    // One black line and nothing else: the same text goes to the three receivers, and no red line
    // is added.
    QCOMPARE(world.chat.lines, (QList<QPair<ChatColour, QString>>{{ChatColour::Black, text}}));
    QCOMPARE(world.status.lines.last(), text);
    QCOMPARE(world.reports, QStringList{text});
    QCOMPARE(world.names(MapFolder::Data).size(), 150);
}

void TestMapManagement::refusedNamesTouchNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("name");
    QTest::newRow("keep.ini line") << QStringLiteral("keep.ini") << QStringLiteral("../../outside.mmp");
    QTest::newRow("keep.ini line, Windows separators") << QStringLiteral("keep.ini") << QStringLiteral("..\\..\\outside.mmp");
    QTest::newRow("selected map") << QStringLiteral("keep") << QStringLiteral("../../outside.mmp");
    QTest::newRow("hosted map's variants") << QStringLiteral("host") << QStringLiteral("../../wil6p.mmp");
    QTest::newRow("joined map's variants") << QStringLiteral("join") << QStringLiteral("../../wil6p.mmp");
    QTest::newRow("device name") << QStringLiteral("join") << QStringLiteral("COM1.mmp");
}

// Files next to the GTA2 folder that a name with a folder part would reach.
void TestMapManagement::refusedNamesTouchNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);

    MapWorld world;
    const QStringList data = world.addMaps(MapFolder::Data, 150);
    // The refused name takes the first of the 95 lines, within the limit, so it is not merely cut
    // off; 94 ordinary names follow.
    world.writeKeepIni(operation == QLatin1String("keep.ini") ? QStringList{name} + data.mid(0, 94) : data.mid(0, 95));
    // From data/tempMMP the name "../../outside.mmp" leads to this file in the GTA2 folder, so
    // following it would find something to copy.
    world.writeFile(world.gta2Folder() + QStringLiteral("outside.mmp"), MapWorld::mapText(QStringLiteral("outside")));
    // The version that hosting or joining "../../wil6p.mmp" would look for: "6p.mmp" replaced by
    // "2p.mmp".
    world.writeFile(world.gta2Folder() + QStringLiteral("wil2p.mmp"), MapWorld::mapText(QStringLiteral("outside")));
    // A path with ".." can be followed on Linux once the folder it starts from exists. Without
    // data/tempMMP the names would fail for that reason and the test would prove nothing.
    QDir().mkpath(world.paths.folder(MapFolder::TempMmp));
    // Both levels are recorded: a copy to "data" under "../../wil2p.mmp" would land beside the
    // GTA2 folder, in the root.
    const QStringList rootBefore = QDir(world.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QStringList gta2Before = QDir(world.gta2Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    MapVariantCopier variants(world.paths, world.files);
    if (operation == QLatin1String("host"))
        variants.copyForHost(name, world.status);
    else if (operation == QLatin1String("join"))
        variants.copyForJoin(name, world.chat);
    else
        MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {})
            .keepMaps(operation == QLatin1String("keep") ? name : QStringLiteral("-"));

    // The refusal names the culprit in quotes and goes to the chat in red, also when hosting,
    // whose copies are reported in the status box.
    QVERIFY2(chatHas(world.chat, ChatColour::Red, QStringLiteral("\"") + name + QStringLiteral("\"")), qPrintable(chatText(world.chat)));
    QCOMPARE(QDir(world.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), rootBefore);
    QCOMPARE(QDir(world.gta2Folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), gta2Before);
    // A copy onto a file that is already there would not change the folder listings, so the status
    // lines are checked too.
    QVERIFY(!world.status.lines.join(QLatin1Char('\n')).contains(QStringLiteral("Copied")));
}

// Folding decides whether two names are one file to GTA2. Folding too little hides a map that is
// there; folding too much takes two files for one.
void TestMapManagement::namesFoldAsWineFoldsThem_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("oneFile");

    QTest::newRow("ASCII") << u"Dock Hunt.mmp"_s << u"DOCK hunt.MMP"_s << true;
    QTest::newRow("accented letters") << u"café niño über ÿ.mmp"_s << u"CAFÉ NIÑO ÜBER Ÿ.mmp"_s << true;
    QTest::newRow("Cyrillic and Greek") << u"карта σ.mmp"_s << u"КАРТА Σ.mmp"_s << true;
    // This pair maps one character to one. A full upper-casing would turn U+1F80 into two
    // characters.
    QTest::newRow("Greek with ypogegrammeni") << u"\u1f80.mmp"_s << u"\u1f88.mmp"_s << true;
    QTest::newRow("dz digraph") << u"\u01c6.mmp"_s << u"\u01c4.mmp"_s << true;
    // Wine's table leaves the letters whose capital does not lead back to them.
    QTest::newRow("dotless i is no I") << u"\u0131.mmp"_s << u"I.mmp"_s << false;
    // Its capital is S, but the small letter of S is s, so the way back ends elsewhere and the two
    // stay apart. The same holds for the micro sign, final sigma and title-case dz.
    QTest::newRow("long s is no S") << u"\u017f.mmp"_s << u"S.mmp"_s << false;
    QTest::newRow("micro sign is no mu") << u"\u00b5.mmp"_s << u"\u039c.mmp"_s << false;
    QTest::newRow("final sigma is no sigma") << u"\u03c2.mmp"_s << u"\u03a3.mmp"_s << false;
    QTest::newRow("title-case dz is no capital DZ") << u"\u01c5.mmp"_s << u"\u01c4.mmp"_s << false;
    // Folding goes character by character, so one letter is not spread into two.
    QTest::newRow("sharp s is no SS") << u"stra\u00dfe.mmp"_s << u"STRASSE.mmp"_s << false;
    // The names look alike but are not normalised: the first has one character for the accented
    // letter, the second an e and a combining accent.
    QTest::newRow("composed and decomposed") << u"caf\u00e9.mmp"_s << u"cafe\u0301.mmp"_s << false;
}

void TestMapManagement::namesFoldAsWineFoldsThem()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, oneFile);
    QCOMPARE(MapPaths::folded(a) == MapPaths::folded(b), oneFile);
    // Folding keeps the length, which rules out mappings that grow a name, such as sharp s to SS.
    QCOMPARE(MapPaths::folded(a).size(), a.size());
}

// The host announces one name, the guest's file has another case: GTA2 finds it, so the lobby must
// too. The file is found under its real name and brought into "data" under that name, while the
// name GTA2 is given stays the announced one.
void TestMapManagement::lookUpsFoldCase_data()
{
    QTest::addColumn<MapFolder>("folder"); // where the file lies
    QTest::addColumn<QString>("file");     // its real name
    QTest::addColumn<QString>("asked");    // the host's name for it
    QTest::addColumn<QString>("inData");   // a file of a third case already in "data", or empty

    QTest::newRow("host upper, file lower, in data") << MapFolder::Data << u"xyz.mmp"_s << u"XYZ.MMP"_s << QString();
    QTest::newRow("host lower, file upper, in data") << MapFolder::Data << u"XYZ.MMP"_s << u"xyz.mmp"_s << QString();
    QTest::newRow("host upper, file lower, in tempMMP") << MapFolder::TempMmp << u"xyz.mmp"_s << u"XYZ.mmp"_s << QString();
    QTest::newRow("host lower, file upper, in tempMMP") << MapFolder::TempMmp << u"XYZ.MMP"_s << u"xyz.mmp"_s << QString();
    QTest::newRow("accented, in tempMMP") << MapFolder::TempMmp << u"Café Niño.mmp"_s << u"CAFÉ NIÑO.MMP"_s << QString();
    // What GTA2 finds in "data" is played, as with the same name: no second name is made beside it.
    QTest::newRow("data's file of a third case is used as it is") << MapFolder::TempMmp << u"xyz.mmp"_s << u"Xyz.mmp"_s << u"XYZ.mmp"_s;
}

void TestMapManagement::lookUpsFoldCase()
{
    QFETCH(MapFolder, folder);
    QFETCH(QString, file);
    QFETCH(QString, asked);
    QFETCH(QString, inData);

    MapWorld world;
    const QStringList others = world.addMaps(MapFolder::Data, 3);
    QDir().mkpath(world.paths.folder(MapFolder::TempMmp));
    world.writeFile(world.folder(folder) + file, MapWorld::mapText(u"Wanted"_s));
    // Different bytes from the wanted map, so the content tells below whether this file was used
    // or overwritten.
    if (!inData.isEmpty())
        world.writeFile(world.folder(MapFolder::Data) + inData, "stale");

    // The join's check (GameJoin::mapAtHand), then its keeping of the map.
    QVERIFY(world.paths.holds(folder, asked));
    QVERIFY(world.paths.holds(MapFolder::Data, asked) || world.paths.holds(MapFolder::TempMmp, asked));
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {}).keepMaps(asked);

    // "data" holds the map once, under the name it has on disk.
    const QString dataName = inData.isEmpty() ? file : inData;
    QStringList expected = others + QStringList{dataName};
    std::sort(expected.begin(), expected.end());
    QStringList names = world.names(MapFolder::Data);
    std::sort(names.begin(), names.end());
    QCOMPARE(names, expected);
    QFile kept(world.folder(MapFolder::Data) + dataName);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // With a file of a third case in "data" the old content must survive: the parked xyz.mmp is
    // not copied over XYZ.mmp.
    QCOMPARE(kept.readAll(), inData.isEmpty() ? MapWorld::mapText(u"Wanted"_s) : QByteArray("stale"));
    if (folder == MapFolder::TempMmp)
        QCOMPARE(world.names(MapFolder::TempMmp), QStringList{file});
    // The line gives the name on disk, not the one asked for. When the file was in "data" already,
    // no copy is due.
    if (folder == MapFolder::TempMmp && inData.isEmpty()) {
        QVERIFY2(world.status.lines.contains(u"Copied "_s + world.folder(MapFolder::TempMmp) + file + u" to "_s + world.folder(MapFolder::Data) + dataName),
                 qPrintable(world.status.lines.join(u'\n')));
    }
    QVERIFY2(world.chat.lines.isEmpty(), qPrintable(chatText(world.chat)));
}

// keep.ini's names are matched as GTA2 matches names: a parked map named in another case comes back.
void TestMapManagement::keepIniBringsBackParkedMapsInAnyCase_data()
{
    QTest::addColumn<QStringList>("lines"); // keep.ini's lines for the parked map
    QTest::addColumn<QString>("file");      // its name in data/tempMMP

    QTest::newRow("line upper, file lower") << QStringList{u"DOCK HUNT.MMP"_s} << u"dock hunt.mmp"_s;
    QTest::newRow("line lower, file upper") << QStringList{u"dock hunt.mmp"_s} << u"DOCK HUNT.MMP"_s;
    QTest::newRow("mixed") << QStringList{u"Dock Hunt.mmp"_s} << u"dOCK hUNT.Mmp"_s;
    QTest::newRow("accented") << QStringList{u"ÜBER CAFÉ.mmp"_s} << u"über café.mmp"_s;
    // Both lines fold to one name, so the second must not lead to another copy or another file.
    QTest::newRow("two lines for one map, copied once") << QStringList{u"DOCK HUNT.MMP"_s, u"Dock Hunt.mmp"_s} << u"dock hunt.mmp"_s;
}

void TestMapManagement::keepIniBringsBackParkedMapsInAnyCase()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, file);

    MapWorld world;
    const QStringList data = world.addMaps(MapFolder::Data, 120);
    QDir().mkpath(world.paths.folder(MapFolder::TempMmp));
    world.writeFile(world.folder(MapFolder::TempMmp) + file, MapWorld::mapText(u"Parked"_s));
    // Filled up to the limit: one line leaves 94 other names, two lines leave 93, so with the
    // limit of 95 the lines under test are the last that count.
    const QStringList others = data.mid(0, MapKeeper::kKeepLimit - int(lines.size()));
    world.writeKeepIni(others + lines);
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {}).keepMaps(u"-"_s);

    QStringList expected = others + QStringList{file};
    std::sort(expected.begin(), expected.end());
    QStringList names = world.names(MapFolder::Data);
    std::sort(names.begin(), names.end());
    QCOMPARE(names, expected);
    // Compares the whole filtered list, so a second copy fails as well; the target has the parked
    // file's name, not the spelling in keep.ini.
    QCOMPARE(world.status.lines.filter(QRegularExpression(u"^Copied "_s)),
             QStringList{u"Copied "_s + world.folder(MapFolder::TempMmp) + file + u" to "_s + world.folder(MapFolder::Data) + file});
    // The parked copy stays, and no second name for it is made there.
    QCOMPARE(world.names(MapFolder::TempMmp).filter(QRegularExpression(u"^[^m]"_s)), QStringList{file});
    QVERIFY2(world.chat.lines.isEmpty(), qPrintable(chatText(world.chat)));
}

// Names that differ only in case are one file to GTA2: the map list shows them once and says so in
// one chat line, and the files move together, never one onto another of its names.
void TestMapManagement::namesDifferingOnlyInCaseAreOneMap_data()
{
    QTest::addColumn<FakeMapLister::Order>("order");
    QTest::addColumn<QStringList>("inData"); // besides 120 maps map000.mmp ...
    QTest::addColumn<QStringList>("parked"); // in data/tempMMP beforehand
    QTest::addColumn<QString>("kept");       // keep.ini's line for them besides 94 maps; empty: not kept
    // Afterwards, "name:origin": the file `name` holds what `origin` held before.
    QTest::addColumn<QStringList>("dataAfter");
    QTest::addColumn<QStringList>("parkedAfter");
    QTest::addColumn<QString>("listed");   // the one name of them in the map list
    QTest::addColumn<QString>("chatPart"); // the one chat line; empty for none

    const QStringList twins{u"ABC.mmp"_s, u"abc.mmp"_s};
    const QStringList twinsAfter{u"ABC.mmp:ABC.mmp"_s, u"abc.mmp:abc.mmp"_s};
    const QString twinsLine = u"\"ABC.mmp\" and \"abc.mmp\", whose names differ only in case: they are one file to GTA2, which will see only one of "
                              u"them.  The list shows \"ABC.mmp\"; rename or remove the other."_s;
    // Kept, they stay in "data"; the set-up then copies "data" into data/tempMMP, each under its own name.
    QTest::newRow("twins in data, kept") << FakeMapLister::Order::ByName << twins << QStringList() << u"Abc.mmp"_s << twinsAfter << twinsAfter
                                         << u"ABC.mmp"_s << twinsLine;
    // Without a line in keep.ini both are moved, and each keeps its own name in data/tempMMP
    // instead of one replacing the other.
    QTest::newRow("twins in data, parked together") << FakeMapLister::Order::ByName << twins << QStringList() << QString() << QStringList() << twinsAfter
                                                    << u"ABC.mmp"_s << twinsLine;
    // Byte order puts capitals first; reversed, abc.mmp comes before ABC.mmp and is the name
    // listed. The files end up as in the row above.
    QTest::newRow("the list shows the first in GTA2's order") << FakeMapLister::Order::Reversed << twins << QStringList() << QString() << QStringList()
                                                              << twinsAfter << u"abc.mmp"_s << u"The list shows \"abc.mmp\"; rename or remove the other."_s;
    // Three names change the sentence: a comma, then "and", and "others" instead of "other".
    QTest::newRow("three names in tempMMP")
        << FakeMapLister::Order::ByName << QStringList() << QStringList{u"ABC.mmp"_s, u"Abc.mmp"_s, u"abc.mmp"_s} << QString() << QStringList()
        << QStringList{u"ABC.mmp:ABC.mmp"_s, u"Abc.mmp:Abc.mmp"_s, u"abc.mmp:abc.mmp"_s} << u"ABC.mmp"_s
        << u"\"ABC.mmp\", \"Abc.mmp\" and \"abc.mmp\", whose names differ only in case: they are one file to GTA2, which will see only one of them.  "
           u"The list shows \"ABC.mmp\"; rename or remove the others."_s;
    // One name in each folder: parking replaces the parked copy, which keeps its name.
    QTest::newRow("one in data, another in tempMMP") << FakeMapLister::Order::ByName << QStringList{u"abc.mmp"_s} << QStringList{u"ABC.mmp"_s} << QString()
                                                     << QStringList() << QStringList{u"ABC.mmp:abc.mmp"_s} << u"ABC.mmp"_s << QString();
    // "ABC.MMP" in keep.ini matches abc.mmp, which stays in "data"; the set-up then copies it over
    // the parked ABC.mmp, which keeps its name and takes the new content.
    QTest::newRow("one in data, another in tempMMP, kept") << FakeMapLister::Order::ByName << QStringList{u"abc.mmp"_s} << QStringList{u"ABC.mmp"_s}
                                                           << u"ABC.MMP"_s << QStringList{u"abc.mmp:abc.mmp"_s} << QStringList{u"ABC.mmp:abc.mmp"_s}
                                                           << u"ABC.mmp"_s << QString();
}

void TestMapManagement::namesDifferingOnlyInCaseAreOneMap()
{
    QFETCH(FakeMapLister::Order, order);
    QFETCH(QStringList, inData);
    QFETCH(QStringList, parked);
    QFETCH(QString, kept);
    QFETCH(QStringList, dataAfter);
    QFETCH(QStringList, parkedAfter);
    QFETCH(QString, listed);
    QFETCH(QString, chatPart);

    MapWorld world(order);
    const QStringList data = world.addMaps(MapFolder::Data, 120);
    QDir().mkpath(world.paths.folder(MapFolder::TempMmp));
    // The text holds the file's own name, so that after moves and copies the content shows which
    // file it came from.
    for (const QString &name : inData)
        world.writeFile(world.folder(MapFolder::Data) + name, MapWorld::mapText(u"Twin "_s + name));
    for (const QString &name : parked)
        world.writeFile(world.folder(MapFolder::TempMmp) + name, MapWorld::mapText(u"Twin "_s + name));
    // 94 names leave room for one more line, so the line under test is the 95th and still counts.
    world.writeKeepIni(data.mid(0, 94) + (kept.isEmpty() ? QStringList() : QStringList{kept}));

    const MapList list = world.setUp();

    // Anchored at both ends, so map000.mmp and the like do not match, while abc.mmp does in any
    // case.
    const QRegularExpression ours(u"^abc\\.mmp$"_s, QRegularExpression::CaseInsensitiveOption);
    for (const MapFolder folder : {MapFolder::Data, MapFolder::TempMmp}) {
        const QStringList after = folder == MapFolder::Data ? dataAfter : parkedAfter;
        QStringList names;
        for (const QString &entry : after) {
            // "ABC.mmp:abc.mmp" splits into the file to open and the origin whose text it must
            // hold: here ABC.mmp with "Twin abc.mmp".
            const QString name = entry.section(u':', 0, 0);
            names.append(name);
            QFile file(world.folder(folder) + name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QCOMPARE(file.readAll(), MapWorld::mapText(u"Twin "_s + entry.section(u':', 1)));
        }
        // No further spelling may turn up, so a file left over from a move or made twice fails
        // here.
        QCOMPARE(world.names(folder).filter(ours), names);
    }
    QStringList rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        if (ours.match(list.fileName(row)).hasMatch())
            rows.append(list.fileName(row));
    }
    QCOMPARE(rows, QStringList{listed});
    // The 120 other maps and one for the name in question, although two or three files carry it.
    QCOMPARE(list.rowCount(), 121);
    if (chatPart.isEmpty()) {
        QVERIFY2(world.chat.lines.isEmpty(), qPrintable(chatText(world.chat)));
    } else {
        // One line for the whole set-up, not one for each step that meets the names.
        QCOMPARE(world.chat.lines.size(), 1);
        QVERIFY2(chatHas(world.chat, ChatColour::Red, chatPart), qPrintable(chatText(world.chat)));
    }
    QVERIFY(world.reports.isEmpty());
}

// keep.ini written on Windows is in its ANSI code page with CR LF line ends; one written on Linux is
// UTF-8, with or without a byte order mark. "Café.mmp" and "Über.mmp" are in "data", "Niño.mmp" is
// parked; the UTF-8 lines name the parked map in another case, which needs both the reading and the
// case folding.
void TestMapManagement::keepIniEncodings_data()
{
    QTest::addColumn<QByteArray>("keepIni");

    // The literals are split after some escapes because b, e, C, a and f are hex digits, which the
    // escape would otherwise take in: "\xdc" "ber" is the byte DC and then "ber".
    QTest::newRow("Windows-1252, CR LF") << QByteArray("Caf\xe9.mmp\r\n\xdc" "ber.mmp\r\nNi\xf1o.mmp\r\nmap000.mmp\r\n");
    // DC opens a two-byte sequence in UTF-8, but "b" cannot follow it, so these bytes are no UTF-8
    // and must be read as the code page.
    QTest::newRow("Windows-1252, LF, accent first") << QByteArray("\xdc" "ber.mmp\nCaf\xe9.mmp\nNI\xd1O.MMP\nmap000.mmp\n");
    // The byte order mark has to go: left in, it would be part of the first name, and Café.mmp
    // would not be kept.
    QTest::newRow("UTF-8 with BOM, CR LF") << QByteArray("\xef\xbb\xbf" "Caf\xc3\xa9.mmp\r\n\xc3\x9c" "ber.mmp\r\nNI\xc3\x91O.mmp\r\nmap000.mmp\r\n");
    // The last line has no line end and counts all the same.
    QTest::newRow("UTF-8 without BOM, LF") << QByteArray("Caf\xc3\xa9.mmp\n\xc3\x9c" "ber.mmp\nni\xc3\xb1o.MMP\nmap000.mmp");
}

void TestMapManagement::keepIniEncodings()
{
    QFETCH(QByteArray, keepIni);

    MapWorld world;
    // 102 maps in "data" and four names in keep.ini: afterwards "data" holds two accented maps,
    // map000.mmp and the parked one brought back, and 99 maps have moved.
    world.addMaps(MapFolder::Data, 100);
    for (const QString &name : {u"Café.mmp"_s, u"Über.mmp"_s})
        world.writeFile(world.folder(MapFolder::Data) + name, MapWorld::mapText(name));
    QDir().mkpath(world.paths.folder(MapFolder::TempMmp));
    world.writeFile(world.folder(MapFolder::TempMmp) + u"Niño.mmp"_s, MapWorld::mapText(u"Niño"_s));
    world.writeFile(world.lobbyFolder() + u"/keep.ini"_s, keepIni);
    MapKeeper(world.paths, world.files, world.lobbyFolder(), world.status, world.chat, [](const QString &) {}).keepMaps(u"-"_s);

    QStringList names = world.names(MapFolder::Data);
    std::sort(names.begin(), names.end());
    // Niño.mmp in the spelling on disk, although three of the rows write it otherwise.
    QStringList expected{u"Café.mmp"_s, u"Niño.mmp"_s, u"Über.mmp"_s, u"map000.mmp"_s};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names, expected);
    QVERIFY2(world.chat.lines.isEmpty(), qPrintable(chatText(world.chat)));
}

void TestMapManagement::variants_data()
{
    QTest::addColumn<bool>("forJoin");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("parked");
    QTest::addColumn<QStringList>("copied");

    // The last six characters, "6p.mmp", are dropped and other endings put on what remains: "wil"
    // and "2p.mmp" give wil2p.mmp.
    QTest::newRow("hosting wil6p brings wil2p") << false << QStringLiteral("wil6p.mmp") << QStringList{QStringLiteral("wil2p.mmp")}
                                                << QStringList{QStringLiteral("wil2p.mmp")};
    // From xyz3p.mmp, "xyz" remains. The endings of xyz2p.mmp and xyz5.mmp are looked for, 7p and
    // 1 are not, and abc2p.mmp has another beginning.
    QTest::newRow("joining xyz3p brings its sisters only")
        << true << QStringLiteral("xyz3p.mmp")
        << QStringList{QStringLiteral("xyz2p.mmp"), QStringLiteral("xyz5.mmp"), QStringLiteral("xyz7p.mmp"), QStringLiteral("xyz1.mmp"), QStringLiteral("abc2p.mmp")}
        << QStringList{QStringLiteral("xyz2p.mmp"), QStringLiteral("xyz5.mmp")};
    // Six characters less six leave an empty beginning, so hosting looks for plain "2p.mmp".
    // Joining asks for one character more and brings nothing, as the next row shows.
    QTest::newRow("hosting a name of 6 characters") << false << QStringLiteral("ab.mmp") << QStringList{QStringLiteral("2p.mmp")}
                                                    << QStringList{QStringLiteral("2p.mmp")};
    QTest::newRow("joining needs 7 characters") << true << QStringLiteral("ab.mmp") << QStringList{QStringLiteral("2p.mmp")} << QStringList();
    // With five characters there are not six to drop, so nothing is looked for.
    QTest::newRow("hosting a name of 5 characters") << false << QStringLiteral("a.mmp") << QStringList{QStringLiteral("2p.mmp")} << QStringList();
    // The versions are found in any case and copied under their real names.
    QTest::newRow("hosting WIL6P.MMP brings wil2p and wil3") << false << u"WIL6P.MMP"_s << QStringList{u"wil2p.mmp"_s, u"wil3.mmp"_s}
                                                         << QStringList{u"wil2p.mmp"_s, u"wil3.mmp"_s};
    QTest::newRow("joining xyz3p brings XYZ2P.MMP") << true << u"xyz3p.mmp"_s << QStringList{u"XYZ2P.MMP"_s, u"Xyz5.Mmp"_s}
                                                    << QStringList{u"XYZ2P.MMP"_s, u"Xyz5.Mmp"_s};
}

void TestMapManagement::variants()
{
    QFETCH(bool, forJoin);
    QFETCH(QString, selected);
    QFETCH(QStringList, parked);
    QFETCH(QStringList, copied);

    MapWorld world;
    QDir().mkpath(world.paths.folder(MapFolder::TempMmp));
    for (const QString &name : parked)
        world.writeFile(world.folder(MapFolder::TempMmp) + name, MapWorld::mapText(name));
    // A stale copy in data is replaced.
    for (const QString &name : copied)
        world.writeFile(world.folder(MapFolder::Data) + name, "stale");

    MapVariantCopier variants(world.paths, world.files);
    if (forJoin)
        variants.copyForJoin(selected, world.chat);
    else
        variants.copyForHost(selected, world.status);

    QStringList expectedLines;
    // The lines are expected in the order of the copied names, so the order in which endings are
    // tried is checked as well.
    for (const QString &name : copied) {
        expectedLines.append(QStringLiteral("Copied ") + world.folder(MapFolder::TempMmp) + name + QStringLiteral(" to ") + world.folder(MapFolder::Data) + name);
        QFile file(world.folder(MapFolder::Data) + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), MapWorld::mapText(name));
    }
    // The whole folder is compared, so a version that was not expected, such as xyz7p.mmp, fails
    // the test.
    QCOMPARE(world.names(MapFolder::Data), copied);
    // Hosting reports its copies in the status box, joining in the chat, and the other receiver
    // must stay empty.
    if (forJoin) {
        QList<QPair<ChatColour, QString>> expectedChat;
        for (const QString &line : expectedLines)
            expectedChat.append({ChatColour::Olive, line});
        QCOMPARE(world.chat.lines, expectedChat);
        QVERIFY(world.status.lines.isEmpty());
    } else {
        QCOMPARE(world.status.lines, expectedLines);
        QVERIFY(world.chat.lines.isEmpty());
    }
}

void TestMapManagement::listCells_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("cells"); // the first cells; the rest of the 22 are "-"
    const QString files = QStringLiteral("MMP files (1)");

    QTest::newRow("usual map") << MapWorld::mapText(QStringLiteral("Dock Hunt"))
                               << QStringList{QStringLiteral("Description"), files, QStringLiteral("GMPFile"), QStringLiteral("STYFile"), QStringLiteral("SCRFile")}
                               << QStringList{QStringLiteral("Dock Hunt"), QStringLiteral("a.mmp"), QStringLiteral("wil.gmp"), QStringLiteral("wil.sty"), QStringLiteral("wil.scr")};
    // The key reader cuts one character on both sides of the equals sign, which gives the header
    // GMPFil and the cell il.gmp.
    QTest::newRow("key without blanks") << QByteArray("Description = Dock\nGMPFile=wil.gmp\n")
                                        << QStringList{QStringLiteral("Description"), files, QStringLiteral("GMPFil")}
                                        << QStringList{QStringLiteral("Dock"), QStringLiteral("a.mmp"), QStringLiteral("il.gmp")};
    // Sections are not told apart, so the Description under [Addon] overwrites the first one.
    QTest::newRow("later line wins across sections") << QByteArray("[MapFiles]\nDescription = one\n[Addon]\nDescription = two\n")
                                                     << QStringList{QStringLiteral("Description"), files} << QStringList{QStringLiteral("two"), QStringLiteral("a.mmp")};
    // A key in the file cannot replace the name cell, and it gets no column either; otherwise a
    // later step could be led to a path the file made up.
    QTest::newRow("file name cell keeps the real name") << QByteArray("MMP filename = ../../evil.mmp\nDescription = x\n")
                                                        << QStringList{QStringLiteral("Description"), files} << QStringList{QStringLiteral("x"), QStringLiteral("a.mmp")};
    QTest::newRow("no key lines") << QByteArray("just\ntext\n[MapFiles]\n") << QStringList{QStringLiteral("Description"), files}
                                  << QStringList{QStringLiteral("-"), QStringLiteral("a.mmp")};
    QTest::newRow("empty file") << QByteArray() << QStringList{QStringLiteral("Description"), files} << QStringList{QStringLiteral("-"), QStringLiteral("a.mmp")};
    // The last line is 00 01 FF, an equals sign, a blank and FE. FF is cut as the character before
    // the equals sign, leaving the key 00 01, and the value is FE. The length of 14 is given
    // because of the NUL inside.
    QTest::newRow("binary junk") << QByteArray("\x89PNG\r\n\x1a\n\x00\x01\xff= \xfe", 14)
                                 << QStringList{QStringLiteral("Description"), files, QString(QChar(0)) + QChar(1)}
                                 << QStringList{QStringLiteral("-"), QStringLiteral("a.mmp"), QString(QChar(0xfe))};
}

void TestMapManagement::listCells()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, cells);

    MapWorld world;
    world.writeFile(world.folder(MapFolder::Data) + QStringLiteral("a.mmp"), content);
    const MapList list = MapListBuilder(world.paths, world.status, world.chat).build(MapFolder::Data);
    QCOMPARE(list.headers(), headers);
    QCOMPARE(list.rowCount(), 1);
    QStringList row = cells;
    while (row.size() < MapList::kColumns)
        row.append(QStringLiteral("-"));
    QCOMPARE(list.row(0), row);
    QVERIFY(world.chat.lines.isEmpty());
}

void TestMapManagement::listColumnsFollowTheListersOrder()
{
    for (const auto order : {FakeMapLister::Order::ByName, FakeMapLister::Order::Reversed}) {
        MapWorld world(order);
        // a.mmp and b.mmp have the same description but different keys, so the lister's order
        // shows twice: in the columns and in the tie between the rows.
        world.writeFile(world.folder(MapFolder::Data) + QStringLiteral("a.mmp"), "Description = Same\nAlpha = 1\n");
        world.writeFile(world.folder(MapFolder::Data) + QStringLiteral("b.mmp"), "Description = Same\nBravo = 2\n");
        world.writeFile(world.folder(MapFolder::Data) + QStringLiteral("c.mmp"), "Description = Earlier\n");
        const MapList list = MapListBuilder(world.paths, world.status, world.chat).build(MapFolder::Data);
        const bool byName = order == FakeMapLister::Order::ByName;
        // Columns in the order their keys are first met; rows sorted, ties in the lister's order.
        const QStringList keys = byName ? QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo")} : QStringList{QStringLiteral("Bravo"), QStringLiteral("Alpha")};
        QCOMPARE(list.headers().mid(2), keys);
        // "Earlier" sorts before "Same" in both orders: the rows go by description, not by file
        // name.
        QCOMPARE(list.fileName(0), QStringLiteral("c.mmp"));
        QCOMPARE(list.fileName(1), byName ? QStringLiteral("a.mmp") : QStringLiteral("b.mmp"));
    }
}

void TestMapManagement::listHasRoomFor22Columns()
{
    MapWorld world;
    QByteArray twenty("Description = full\n");
    // 20 keys, with the description and the file name, make exactly 22 columns.
    for (int key = 1; key <= 20; ++key)
        twenty += "Key" + QByteArray::number(key) + " = v\n";
    world.writeFile(world.folder(MapFolder::Data) + QStringLiteral("a.mmp"), twenty);
    MapListBuilder builder(world.paths, world.status, world.chat);
    QCOMPARE(builder.build(MapFolder::Data).headers().size(), MapList::kColumns);

    // Key1 has a column already and takes no new one; OneTooMany would be the 23rd. a.mmp is
    // listed first, so the blame falls on b.mmp.
    world.writeFile(world.folder(MapFolder::Data) + QStringLiteral("b.mmp"), "Key1 = w\nOneTooMany = x\n");
    try {
        builder.build(MapFolder::Data);
        QFAIL("a 23rd column was accepted");
    } catch (const LobbyError &e) {
        QVERIFY2(e.description().startsWith(QStringLiteral("b.mmp has the key \"OneTooMany\"")), qPrintable(e.description()));
    }
}

// Whatever lies in a map folder, the list is built from the real maps, without waiting and with a line
// for each file left out.
void TestMapManagement::hostileMapFilesAreLeftOut()
{
    MapWorld world;
    const QString data = world.folder(MapFolder::Data);
    world.writeFile(data + QStringLiteral("good.mmp"), MapWorld::mapText(QStringLiteral("Good")));
    QFile big(data + QStringLiteral("big.mmp"));
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(50 * 1024 * 1024));
    big.close();
    // Opening a pipe nobody writes to would wait, and the list with it; the builder has to find
    // out what it is before reading.
    QCOMPARE(::mkfifo(QFile::encodeName(data + QStringLiteral("pipe.mmp")).constData(), 0600), 0);
    // A backslash is an ordinary character in a Linux file name, so the file can exist here, but
    // its name counts as having a folder part.
    world.writeFile(data + QStringLiteral("odd\\name.mmp"), MapWorld::mapText(QStringLiteral("Odd")));
    // A plain file on Linux; on Windows the name means the null device, whatever the extension.
    world.writeFile(data + QStringLiteral("nul.mmp"), MapWorld::mapText(QStringLiteral("Device")));

    const MapList list = MapListBuilder(world.paths, world.status, world.chat).build(MapFolder::Data);
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.description(0), QStringLiteral("Good"));
    const QString chat = chatText(world.chat);
    // One line for each of big, pipe, odd\name and nul, and none for the good map.
    QCOMPARE(world.chat.lines.size(), 4);
    QVERIFY2(chatHas(world.chat, ChatColour::Red, QStringLiteral("Skipped the map file ") + data + QStringLiteral("big.mmp: it is larger than 1 MiB")), qPrintable(chat));
    QVERIFY2(chatHas(world.chat, ChatColour::Red, QStringLiteral("Skipped the map file ") + data + QStringLiteral("pipe.mmp: not a regular file")), qPrintable(chat));
    QVERIFY2(chatHas(world.chat, ChatColour::Red, QStringLiteral("\"odd\\name.mmp\": the name has a folder part")), qPrintable(chat));
    QVERIFY2(chatHas(world.chat, ChatColour::Red, QStringLiteral("\"nul.mmp\": the name is a Windows device name")), qPrintable(chat));
}

void TestMapManagement::mapNumberFollowsTheListersOrder_data()
{
    QTest::addColumn<FakeMapLister::Order>("order");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("number");
    // a Alpha, b Bravo, "bad\x.mmp" (refused, keeps its place), c Charlie, d Alpha again.
    QTest::newRow("first") << FakeMapLister::Order::ByName << QStringLiteral("Alpha") << 0;
    // bad\x.mmp also says "Charlie" and stands at 2, but a refused name is passed over without
    // giving up its place, so the answer is 3.
    QTest::newRow("after a refused name") << FakeMapLister::Order::ByName << QStringLiteral("Charlie") << 3;
    // No match gives the number of maps, 5, one past the last place.
    QTest::newRow("unknown: the count") << FakeMapLister::Order::ByName << QStringLiteral("Nowhere") << 5;
    QTest::newRow("exact, not a prefix") << FakeMapLister::Order::ByName << QStringLiteral("Alph") << 5;
    // The refused file has no description to compare, and an empty search text must not match it.
    QTest::newRow("the refused map is never chosen") << FakeMapLister::Order::ByName << QString() << 5;
    // Reversed, the order is d, c, bad\x, b, a: d.mmp now stands first with "Alpha" at 0, and
    // b.mmp at 3.
    QTest::newRow("reversed: first of two") << FakeMapLister::Order::Reversed << QStringLiteral("Alpha") << 0;
    QTest::newRow("reversed") << FakeMapLister::Order::Reversed << QStringLiteral("Bravo") << 3;
}

void TestMapManagement::mapNumberFollowsTheListersOrder()
{
    QFETCH(FakeMapLister::Order, order);
    QFETCH(QString, description);
    QFETCH(int, number);

    MapWorld world(order);
    const QString data = world.folder(MapFolder::Data);
    world.writeFile(data + QStringLiteral("a.mmp"), MapWorld::mapText(QStringLiteral("Alpha")));
    world.writeFile(data + QStringLiteral("b.mmp"), MapWorld::mapText(QStringLiteral("Bravo")));
    world.writeFile(data + QStringLiteral("bad\\x.mmp"), MapWorld::mapText(QStringLiteral("Charlie")));
    world.writeFile(data + QStringLiteral("c.mmp"), MapWorld::mapText(QStringLiteral("Charlie")));
    world.writeFile(data + QStringLiteral("d.mmp"), MapWorld::mapText(QStringLiteral("Alpha")));
    QCOMPARE(Gta2MapOrder(world.paths).numberOf(description), number);
}

void TestMapManagement::mapNumberNeedsFiveLines()
{
    MapWorld world;
    const QString data = world.folder(MapFolder::Data);
    world.writeFile(data + QStringLiteral("a.mmp"), MapWorld::mapText(QStringLiteral("Alpha")));
    // Four lines; "Description" is there, but on the fourth line, and the reader goes by position.
    world.writeFile(data + QStringLiteral("b.mmp"), "[MapFiles]\nGMPFile = b.gmp\nSTYFile = b.sty\nDescription = Short\n");
    try {
        // Alpha is found at place 0 in a.mmp, and the call fails all the same: maps after the
        // match are read as well.
        Gta2MapOrder(world.paths).numberOf(QStringLiteral("Alpha"));
        QFAIL("a map of four lines was numbered");
    } catch (const LobbyError &e) {
        QCOMPARE(e.description(), data + QStringLiteral("b.mmp has fewer than five lines, so it has no description"));
    }
}

void TestMapManagement::fileRoutinesReportTheirFailures()
{
    MapWorld world;
    const QString data = world.folder(MapFolder::Data);
    const QString missing = data + QStringLiteral("missing.mmp");
    const QString present = data + QStringLiteral("present.mmp");
    world.writeFile(present, "x");
    QFile input(missing);
    QFile output(data + QStringLiteral("no-such-folder/out.mmp"));

    QVERIFY(!world.files.copy(missing, present));
    QVERIFY(!world.files.copy(present, data)); // onto a folder
    // A failed removal is reported as "Unable to move", the third line below.
    QVERIFY(!world.files.remove(missing));
    // The target exists, so the move copies; the copy's line is the one that appears, and the move
    // adds none of its own.
    QVERIFY(!world.files.move(present, data)); // the copy fails: the source stays
    QVERIFY(QFileInfo::exists(present));
    QVERIFY(!world.files.open(input, CheckedFiles::Mode::Input));
    QVERIFY(!world.files.open(output, CheckedFiles::Mode::Output));

    // The beginnings of the chat lines in the order of the calls above, up to the error itself,
    // which is left open.
    const QStringList leads = {
        QStringLiteral("Unable to copy ") + missing + QStringLiteral(" to ") + present + QStringLiteral(".  Error "),
        QStringLiteral("Unable to copy ") + present + QStringLiteral(" to ") + data + QStringLiteral(".  Error "),
        QStringLiteral("Unable to move ") + missing + QStringLiteral(".  Error "),
        QStringLiteral("Unable to copy ") + present + QStringLiteral(" to ") + data + QStringLiteral(".  Error "),
        QStringLiteral("Unable to open ") + missing + QStringLiteral(" for input.  Error "),
        QStringLiteral("Unable to open ") + output.fileName() + QStringLiteral(" for output.  Error "),
    };
    QCOMPARE(world.chat.lines.size(), leads.size());
    for (int i = 0; i < leads.size(); ++i) {
        QCOMPARE(world.chat.lines.at(i).first, ChatColour::Red);
        QVERIFY2(world.chat.lines.at(i).second.startsWith(leads.at(i)) && world.chat.lines.at(i).second.size() > leads.at(i).size(),
                 qPrintable(world.chat.lines.at(i).second));
    }
}

void TestMapManagement::copyReplacesTheTarget()
{
    MapWorld world;
    const QString data = world.folder(MapFolder::Data);
    world.writeFile(data + QStringLiteral("new.mmp"), "new");
    // Longer than the new content, so bytes left over from the old file would show.
    world.writeFile(data + QStringLiteral("old.mmp"), "old, and longer");
    QVERIFY(world.files.copy(data + QStringLiteral("new.mmp"), data + QStringLiteral("old.mmp")));
    QFile copied(data + QStringLiteral("old.mmp"));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("new"));
    QVERIFY(world.files.move(data + QStringLiteral("new.mmp"), data + QStringLiteral("moved.mmp")));
    QCOMPARE(world.names(MapFolder::Data), (QStringList{QStringLiteral("moved.mmp"), QStringLiteral("old.mmp")}));
    QVERIFY(world.chat.lines.isEmpty());
}

// A move onto a free name is a rename; onto an existing file it copies over it, then deletes the source.
void TestMapManagement::moveReplacesTheTarget()
{
    MapWorld world;
    const QString data = world.folder(MapFolder::Data);
    const QString parked = world.folder(MapFolder::TempMmp);
    // The folder has to exist before the parked file is written and before maps are moved there.
    QVERIFY(world.paths.makeTempFolder());
    world.writeFile(data + QStringLiteral("a.mmp"), "new a");
    world.writeFile(data + QStringLiteral("b.mmp"), "new b");
    world.writeFile(parked + QStringLiteral("b.mmp"), "old b, and longer");
    QVERIFY(world.files.move(data + QStringLiteral("a.mmp"), parked + QStringLiteral("a.mmp")));
    // The target exists: "old b, and longer" must give way to "new b" without a rest.
    QVERIFY(world.files.move(data + QStringLiteral("b.mmp"), parked + QStringLiteral("b.mmp")));
    QCOMPARE(world.names(MapFolder::Data), QStringList());
    QCOMPARE(world.names(MapFolder::TempMmp), (QStringList{QStringLiteral("a.mmp"), QStringLiteral("b.mmp")}));
    for (const char *name : {"a", "b"}) {
        QFile moved(parked + QLatin1String(name) + QStringLiteral(".mmp"));
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("new ") + name);
    }
    QVERIFY(world.chat.lines.isEmpty());
}

void TestMapManagement::existsAsksAboutAFolderWithASlash()
{
    MapWorld world;
    const QString data = world.folder(MapFolder::Data);
    // With a slash at the end the question is whether the folder holds a file, so an empty "data"
    // gives false although it is there.
    QVERIFY(!CheckedFiles::exists(data));
    world.writeFile(data + QStringLiteral("a.mmp"), "x");
    QVERIFY(CheckedFiles::exists(data));
    QVERIFY(CheckedFiles::exists(data + QStringLiteral("a.mmp")));
    // The same folder without the slash is asked about as a file, and gives false even now that it
    // holds a.mmp.
    QVERIFY(!CheckedFiles::exists(world.paths.folder(MapFolder::Data)));
    QVERIFY(!CheckedFiles::exists(data + QStringLiteral("b.mmp")));
}

QTEST_GUILESS_MAIN(TestMapManagement)
#include "tst_map_management.moc"
