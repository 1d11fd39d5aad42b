// "anywhere-lobby ADDRESS": GTA2 configured for the address and started, then the lobby ends without
// signing in; a GTA2 that cannot be started is told in a box (there is no chat), never a silent end.
#include "lobby_harness.h"

#include "gta2/gta2_network_settings.h"
#include "settings/lobby_settings_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class CommandLineJoinTest : public QObject {
    Q_OBJECT

private slots:
    void joinsAndEnds_data();
    void joinsAndEnds();
};

void CommandLineJoinTest::joinsAndEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("folderAnswer"); // when gta2.exe is missing: the folder the player picks ("" cancels)
    QTest::addColumn<bool>("gta2Present");
    QTest::addColumn<QString>("shellFailure");
    QTest::addColumn<QString>("told"); // the box, when one is expected

    QTest::newRow("started") << QStringList{u"192.0.2.7"_s} << u""_s << true << u""_s << u""_s;
    QTest::newRow("the whole command line") << QStringList{u"gta2"_s, u"host.example"_s} << u""_s << true << u""_s << u""_s;
    QTest::newRow("the shell refuses") << QStringList{u"192.0.2.7"_s} << u""_s << true << u"Wine is not installed"_s
                                       << u"inform: GTA2 could not be started to join 192.0.2.7: Wine is not installed"_s;
    QTest::newRow("no GTA2, folder dialog cancelled") << QStringList{u"192.0.2.7"_s} << u""_s << false << u""_s
                                                      << u"inform: GTA2 could not be started to join 192.0.2.7: There is no gta2.exe in the GTA2 folder."_s;
}

void CommandLineJoinTest::joinsAndEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folderAnswer);
    QFETCH(bool, gta2Present);
    QFETCH(QString, shellFailure);
    QFETCH(QString, told);

    LobbyHarness harness;
    Lobby &lobby = harness.create();
    lobby.settings().setProgramText(u"GTA2folder"_s, harness.gta2Folder());
    if (!gta2Present)
        QVERIFY(QFile::remove(harness.gta2Folder() + u"gta2.exe"_s));
    harness.prompter.folderAnswers.enqueue(folderAnswer);
    harness.shell->failure = shellFailure;
    QSignalSpy finished(&lobby, &Lobby::finished);

    QCOMPARE(lobby.startUp(arguments), Lobby::StartUpResult::Exit);
    QCOMPARE(finished.count(), 1);
    const QString address = arguments.join(u' ');
    QCOMPARE(lobby.player().joinAddress(), address);
    QCOMPARE(harness.prompter.asked.filter(u"inform: "_s), told.isEmpty() ? QStringList() : QStringList{told});
    // A start that failed on this computer points at the setup check.
    QCOMPARE(harness.chatTexts().filter(u"Tools > Check GTA2 setup looks at Wine, GTA2, its ports and the network, and says what to fix."_s).size(),
             shellFailure.isEmpty() ? 0 : 1);
    if (!gta2Present)
        return;
    QCOMPARE(harness.shell->opened.size(), 1);
    QCOMPARE(harness.shell->opened.constFirst().file, harness.gta2Folder() + u"gta2.exe"_s);
    QCOMPARE(harness.shell->opened.constFirst().parameters, u"-n"_s);
    const auto stored = harness.gta2Registry->read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), u"TCPIPAddrStringd"_s);
    QCOMPARE(stored ? stored->data.toByteArray() : QByteArray(), Gta2NetworkSettings::addressBytes(address));
}

QTEST_GUILESS_MAIN(CommandLineJoinTest)
#include "tst_command_line_join.moc"
