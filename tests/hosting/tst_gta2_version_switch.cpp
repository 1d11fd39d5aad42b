// Playing another GTA2 version copies its version copy over gta2.exe: only a copy that is that
// version, and never at the cost of a gta2.exe the player has nowhere else.
#include "lobby_harness.h"
#include "pe_image_builder.h"

#include "gta2/gta2_install.h"
#include "gta2/gta2_version.h"
#include "gta2/gta2_version_switch.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Files = QMap<QString, QByteArray>;

// Builds an image carrying version major.minor.0.0. Rows compare whole file contents, so equal
// arguments must give equal bytes.
QByteArray exe(quint16 major, quint16 minor)
{
    return PeImageBuilder::build(major, minor, 0, 0);
}

// A 9.6 image padded with 'P' up to kFixed96Size. Its version numbers equal those of exe(9, 6), so
// the size is what makes it count as 9.6F.
QByteArray fixed96()
{
    return exe(9, 6).leftJustified(Gta2Version::kFixed96Size, 'P');
}

void writeFiles(const QString &folder, const Files &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder + it.key());
        // Truncating matters for gta2.exe, which the harness has already created with two bytes in
        // it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(it.value());
    }
}

Files readFiles(const QString &folder)
{
    Files files;
    // Leaves out writetest.dat, so that its presence cannot make a folder differ from the expected
    // files.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (name != u"writetest.dat"_s) {
            QFile file(folder + name);
            if (file.open(QIODevice::ReadOnly))
                files.insert(name, file.readAll());
        }
    return files;
}

} // namespace

// Qt Test runs each test once per row of the _data slot with the same name, and QFETCH picks the
// row's columns by name. Every row gets a new harness, so no files carry over.
class Gta2VersionSwitchTest : public QObject {
    Q_OBJECT

private slots:
    void choices_data();
    void choices();
    void switchTo_data();
    void switchTo();
};

void Gta2VersionSwitchTest::choices_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("selected");

    // With no version copies, the installed version is still offered as the single choice.
    QTest::newRow("no copies") << Files{{u"gta2.exe"_s, exe(10, 5)}} << QStringList{u"10.5"_s} << 0;
    // The installed 9.6F has no copy to select. Index 1 expects 10.3 to be preselected, not the
    // similar 9.6.
    QTest::newRow("current version not among them") << Files{{u"gta2.exe"_s, fixed96()}, {u"9.6.exe"_s, exe(9, 6)}, {u"10.3.exe"_s, exe(10, 3)}}
                                                     << QStringList{u"9.6"_s, u"10.3"_s} << 1;
    // The expected order is by version: as plain text, "10.3" would come before "9.6". Index 2 is
    // the installed 10.3.
    QTest::newRow("all four, any case") << Files{{u"gta2.exe"_s, exe(10, 3)}, {u"10.5.EXE"_s, exe(10, 5)}, {u"9.6f.exe"_s, fixed96()},
                                                 {u"10.3.exe"_s, exe(10, 3)}, {u"9.6.exe"_s, exe(9, 6)}}
                                        << QStringList{u"9.6"_s, u"9.6F"_s, u"10.3"_s, u"10.5"_s} << 2;
}

void Gta2VersionSwitchTest::choices()
{
    QFETCH(Files, files);
    QFETCH(QStringList, choices);
    QFETCH(int, selected);

    LobbyHarness harness;
    Lobby &lobby = harness.create();
    writeFiles(harness.gta2Folder(), files);
    // create() set the folder while gta2.exe was still the harness's two bytes, so the version has
    // to be read again after the files are written.
    lobby.gta2().refreshVersion();
    Gta2VersionSwitch versions(lobby.gta2(), lobby.chat());
    QCOMPARE(versions.choices(), choices);
    QCOMPARE(Gta2VersionSwitch::initialChoice(versions.choices(), lobby.gta2().versionLabel()), selected);
}

void Gta2VersionSwitchTest::switchTo_data()
{
    QTest::addColumn<Files>("before");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Files>("after");
    QTest::addColumn<QString>("chat");

    const Files copies{{u"9.6.exe"_s, exe(9, 6)}, {u"10.3.exe"_s, exe(10, 3)}};
    Files from96 = copies;
    from96.insert(u"gta2.exe"_s, exe(9, 6));
    Files to103 = copies;
    to103.insert(u"gta2.exe"_s, exe(10, 3));
    // The replaced 9.6 also exists as 9.6.exe, so no extra file is kept and nothing is said in
    // chat.
    QTest::newRow("to another copy") << from96 << u"10.3"_s << to103 << u""_s;
    // For a label that is no known version, and for a known one without a copy, the folder must
    // stay as it was, without a chat line.
    QTest::newRow("unknown label") << from96 << u"8.9"_s << from96 << u""_s;
    QTest::newRow("no such copy") << from96 << u"10.5"_s << from96 << u""_s;

    Files fixedLower{{u"gta2.exe"_s, exe(10, 5)}, {u"9.6f.exe"_s, fixed96()}, {u"10.5.exe"_s, exe(10, 5)}};
    Files fixedAfter = fixedLower;
    fixedAfter.insert(u"gta2.exe"_s, fixed96());
    QTest::newRow("copy named in another case") << fixedLower << u"9.6F"_s << fixedAfter << u""_s;

    // 10.3.exe holds a 10.5 image here: the contents decide, not the file name, and the refusal is
    // explained in chat.
    Files mislabelled{{u"gta2.exe"_s, exe(9, 6)}, {u"9.6.exe"_s, exe(9, 6)}, {u"10.3.exe"_s, exe(10, 5)}};
    QTest::newRow("copy of another version") << mislabelled << u"10.3"_s << mislabelled << u"10.3.exe is not GTA2 10.3, so gta2.exe was left as it is."_s;

    // No copy holds the installed 10.5, so overwriting it would lose it; it has to turn up as
    // gta2.exe.before-switch.
    Files unique = copies;
    unique.insert(u"gta2.exe"_s, exe(10, 5));
    Files uniqueKept = to103;
    uniqueKept.insert(u"gta2.exe.before-switch"_s, exe(10, 5));
    QTest::newRow("player's own gta2.exe kept") << unique << u"10.3"_s << uniqueKept << u"Your previous gta2.exe is kept as "_s;

    // The plain backup name is already taken, so the older file must keep its bytes and the 10.5
    // goes to the name ending in -2.
    Files keptBefore = unique;
    keptBefore.insert(u"gta2.exe.before-switch"_s, QByteArray("an older one"));
    Files keptBoth = uniqueKept;
    keptBoth.insert(u"gta2.exe.before-switch"_s, QByteArray("an older one"));
    keptBoth.insert(u"gta2.exe.before-switch-2"_s, exe(10, 5));
    QTest::newRow("an earlier kept one stays") << keptBefore << u"10.3"_s << keptBoth << u"Your previous gta2.exe is kept as "_s;
}

void Gta2VersionSwitchTest::switchTo()
{
    QFETCH(Files, before);
    QFETCH(QString, label);
    QFETCH(Files, after);
    QFETCH(QString, chat);

    LobbyHarness harness;
    Lobby &lobby = harness.create();
    writeFiles(harness.gta2Folder(), before);
    lobby.gta2().refreshVersion();
    Gta2VersionSwitch(lobby.gta2(), lobby.chat()).switchTo(label);

    // Names are compared first, so that a missing or extra file is named in the failure; the next
    // check covers the contents.
    QCOMPARE(readFiles(harness.gta2Folder()).keys(), after.keys());
    QVERIFY(readFiles(harness.gta2Folder()) == after);
    // The lobby's label must match a fresh look at the file, so switchTo() has to leave the
    // remembered version up to date. Each row ends with a versioned gta2.exe, which the
    // dereference relies on.
    QCOMPARE(lobby.gta2().versionLabel(), Gta2Version::ofExecutable(harness.gta2Folder() + u"gta2.exe"_s)->label);
    const QString shown = harness.chatTexts().join(u'\n');
    // An empty `chat` column demands complete silence; any other text only has to occur somewhere
    // in the lines shown.
    QVERIFY2(chat.isEmpty() ? shown.isEmpty() : shown.contains(chat), qPrintable(shown));
}

QTEST_GUILESS_MAIN(Gta2VersionSwitchTest)
#include "tst_gta2_version_switch.moc"
