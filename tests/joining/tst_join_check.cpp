// The join's checks on their own: a snapshot of the click in, the decision out, one row per refusal
// and per way on to the host.
#include "protocol/join_check.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets JoinRefusal be used as a column type in the test table.
Q_DECLARE_METATYPE(JoinRefusal)

namespace {

// An address of its own, so the expected lines show that the help site comes from the snapshot.
const QString kHelp = u"https://help.example"_s;

// Sam's unlocked 10.5 game on a map that is at hand, seen by Tester on 10.5 with GTA2 closed.
JoinSnapshot joinable()
{
    // Passes every check as it stands, so whatever a row changes is the only cause of a different
    // decision. Keep it joinable when a field is added to JoinSnapshot, or all rows will start
    // from a refusal.
    JoinSnapshot s;
    s.host = u"Sam"_s;
    // Seen only in the "game gone" line, which names the game by this number because there is no
    // entry left to describe.
    s.position = 2;
    GameEntry game;
    game.host = u"Sam"_s;
    game.locked = u"N"_s;
    game.version = u"10.5"_s;
    game.mapDescription = u"Dock Hunt"_s;
    game.mmpFile = u"wil.mmp"_s;
    game.hamachi = u"-"_s;
    s.game = game;
    s.hostOnline = true;
    s.ownNick = u"Tester"_s;
    s.versionLabel = u"10.5"_s;
    s.mapAtHand = true;
    s.helpSite = kHelp;
    return s;
}

// Follows the line that names the needed version, and stands alone for a version that has no
// copies.
const QString kPatchPack = u"Black|You should get the GTA2 patch pack from https://help.example or ask the host to use a different version."_s;

} // namespace

class JoinCheckTest : public QObject {
    Q_OBJECT

private slots:
    void decide_data()
    {
        // Names of changes to joinable(), separated by commas and applied in order. The other
        // columns hold the decision expected afterwards.
        QTest::addColumn<QString>("change");
        QTest::addColumn<JoinRefusal>("refusal");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("switchTo");
        QTest::addColumn<QString>("mmpFile");
        QTest::addColumn<QString>("hamachi");
        QTest::addColumn<bool>("passwordFirst");

        const QStringList none;
        QTest::newRow("ask the host") << "" << JoinRefusal::None << none << "" << "wil.mmp" << "" << false;
        QTest::newRow("locked: password first") << "locked" << JoinRefusal::None << none << "" << "wil.mmp" << "" << true;
        // "-" as the network means none and comes out as an empty string; any other name is handed
        // on so that Hamachi can be dealt with before the host is asked.
        QTest::newRow("on Hamachi: Hamachi first") << "hamachi" << JoinRefusal::None << none << "" << "wil.mmp" << "lan1" << false;
        // "-" as the map file is not a refusal: the join goes on with an empty map name, so the
        // later steps have no map to choose.
        QTest::newRow("no map named") << "no map" << JoinRefusal::None << none << "" << "" << "" << false;
        // The game is 9.6 and the guest has 10.5, but a copy is at hand, so the decision names 9.6
        // as the version to switch to and the join goes on.
        QTest::newRow("other version with its copy: switch") << "copy" << JoinRefusal::None << none << "9.6" << "wil.mmp" << "" << false;
        QTest::newRow("host offline") << "offline" << JoinRefusal::HostOffline << QStringList{u"Red|Sam is offline"_s} << "" << "" << "" << false;
        QTest::newRow("own game") << "own" << JoinRefusal::OwnGame
                                  << QStringList{u"Black|You can't join your own game.  You can play with yourself offline!"_s} << "" << "" << "" << false;
        QTest::newRow("GTA2 running") << "running" << JoinRefusal::Gta2Running
                                      << QStringList{u"Black|GTA2 is still running in the process list.  Close GTA2 and the GTA2 network window, before "
                                                     "trying to join another game.  If the network window is not showing any games then you or the host "
                                                     "have a firewall/router setup problem.  Read https://help.example/gta2/network-help for help."_s}
                                      << "" << "" << "" << false;
        QTest::newRow("game gone") << "gone" << JoinRefusal::NoSuchGame
                                   << QStringList{u"Black|Unable to join: Game number 2 does not exist.  Try again."_s} << "" << "" << "" << false;
        QTest::newRow("unknown version") << "unknown" << JoinRefusal::UnknownVersion
                                         << QStringList{u"Black|You need an unknown version to join this game"_s, kPatchPack} << "" << "" << "" << false;
        QTest::newRow("version without a copy") << "no copy" << JoinRefusal::MissingVersion
                                                << QStringList{u"Black|You need version 9.6 to join this game"_s, kPatchPack} << "" << "" << "" << false;
        // 10.4 differs from the installed 10.5 but gets a refusal of its own, without the line
        // that says which version is needed.
        QTest::newRow("version that has no copies") << "odd version" << JoinRefusal::OtherVersion << QStringList{kPatchPack} << "" << "" << "" << false;
        QTest::newRow("map name unusable") << "bad name" << JoinRefusal::UnusableMapName
                                           << QStringList{u"Red|This game's map file name \"../x.mmp\" cannot be used: "_s} << "" << "" << "" << false;
        QTest::newRow("map missing") << "no map file" << JoinRefusal::MissingMap
                                     << QStringList{u"Red|You need to download and install this map Dock Hunt wil.mmp.  Check https://help.example/gta2maps"_s}
                                     << "" << "" << "" << false;
        // The switch comes before a map refusal, as the version is checked first.
        QTest::newRow("switch, then the map missing") << "copy,no map file" << JoinRefusal::MissingMap
                                                      << QStringList{u"Red|You need to download and install this map Dock Hunt wil.mmp.  Check https://help.example/gta2maps"_s}
                                                      << "9.6" << "" << "" << false;
    }

    void decide()
    {
        QFETCH(QString, change);
        JoinSnapshot s = joinable();
        // An empty change gives an empty list and leaves the snapshot as it is; "copy,no map file"
        // gives two changes.
        const QStringList changes = change.split(u',', Qt::SkipEmptyParts);
        for (const QString &c : changes) {
            // A name that matches no branch changes nothing, so a misspelt row would quietly test
            // the joinable game. "copy" and "no copy" both set version 9.6 and differ only in
            // whether a copy is at hand.
            if (c == u"locked")
                s.game->locked = u"Y"_s;
            else if (c == u"hamachi")
                s.game->hamachi = u"lan1"_s;
            else if (c == u"no map")
                s.game->mmpFile = u"-"_s;
            else if (c == u"copy" || c == u"no copy")
                s.game->version = u"9.6"_s, s.versionCopyAtHand = c == u"copy";
            else if (c == u"offline")
                s.hostOnline = false;
            else if (c == u"own")
                s.ownNick = u"Sam"_s;
            else if (c == u"running")
                s.gta2Running = true;
            else if (c == u"gone")
                s.game.reset();
            else if (c == u"unknown")
                s.game->version = u"?"_s;
            else if (c == u"odd version")
                s.game->version = u"10.4"_s;
            else if (c == u"bad name")
                s.game->mmpFile = u"../x.mmp"_s;
            else if (c == u"no map file")
                s.mapAtHand = false;
        }
        const JoinDecision decision = JoinCheck::decide(s);
        QStringList shown;
        // Writes each line as "Colour|text", the form of the expected column. A colour other than
        // red or black becomes "Other", which matches no row.
        for (const JoinLine &line : decision.lines)
            shown << QString::fromLatin1(line.colour == ChatColour::Red ? "Red" : line.colour == ChatColour::Black ? "Black" : "Other") + u'|' + line.text;
        // QTEST compares the value with the column of that name in the current row.
        QTEST(decision.refusal, "refusal");
        QFETCH(QStringList, lines);
        if (decision.refusal == JoinRefusal::UnusableMapName) {
            // The name checks' own reason follows the shown name.
            QCOMPARE(shown.size(), 1);
            // The size check makes sure that a reason really follows the quoted name, whatever its
            // wording.
            QVERIFY2(shown.first().startsWith(lines.first()) && shown.first().size() > lines.first().size(), qPrintable(shown.first()));
        } else {
            QCOMPARE(shown, lines);
        }
        // These fields are compared for refusals too, so a value left over from a refused join
        // makes its row fail.
        QTEST(decision.switchTo, "switchTo");
        QTEST(decision.mmpFile, "mmpFile");
        QTEST(decision.hamachiNetwork, "hamachi");
        QTEST(decision.passwordFirst, "passwordFirst");
    }
};

QTEST_GUILESS_MAIN(JoinCheckTest)
#include "tst_join_check.moc"
