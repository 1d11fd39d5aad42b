#include "check/setup_check.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_network_settings.h"
#include "lobby_harness.h"
#include "settings/lobby_settings_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString verdictAndSubject(const SetupCheckLine &line)
{
    static const char *const words[] = {"OK", "PROBLEM", "NOTE"};
    return QLatin1String(words[int(line.verdict)]) + u' ' + line.subject;
}

// The lines of one whole check of the lobby, waiting for its end.
SetupCheckLines runCheck(Lobby &lobby, int *finishedCount = nullptr)
{
    const std::unique_ptr<SetupCheck> check = lobby.newSetupCheck();
    QSignalSpy finished(check.get(), &SetupCheck::finished);
    SetupCheckLines seen;
    QObject::connect(check.get(), &SetupCheck::lineFound, [&seen](const SetupCheckLine &line) { seen << line; });
    check->start();
    check->start(); // a second start of the same check does nothing
    if (!finished.wait(20000))
        return {};
    QTest::qWait(0);
    if (finishedCount)
        *finishedCount = int(finished.count());
    return seen == check->lines() ? seen : SetupCheckLines{};
}

} // namespace

// The setup check of a lobby: the runtime's findings, then GTA2's folder, its network settings,
// netpanel when it is on, the ports, the network and Hamachi, in that order and once.
class SetupCheckTest : public QObject {
    Q_OBJECT

private slots:
    void findings_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("expected"); // the lines between the ports' and gta2.exe's
        QTest::newRow("nothing written yet") << u""_s << u"NOTE GTA2's network settings"_s;
        QTest::newRow("written for a join") << u"join"_s << u"OK GTA2's network settings: TCP/IP, last aimed at 192.0.2.7."_s;
        QTest::newRow("another protocol") << u"ipx"_s << u"PROBLEM GTA2's network settings"_s;
        QTest::newRow("registry gone") << u"gone"_s << u"NOTE GTA2's network settings: GTA2's registry cannot be reached until the problems above are fixed."_s;
        QTest::newRow("netpanel on, missing") << u"netpanel"_s << u"NOTE GTA2's network settings | PROBLEM netpanel"_s;
        QTest::newRow("netpanel on, present") << u"netpanel exe"_s << u"NOTE GTA2's network settings | OK netpanel"_s;
    }
    void findings()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, expected);
        LobbyHarness harness;
        if (setUp.startsWith(u"netpanel"))
            harness.presetSetting(u"NETPANEL"_s, u"1"_s);
        Lobby &lobby = harness.create();
        if (setUp == u"netpanel exe") {
            QFile netpanel(harness.homeFolder() + u"netpanel.exe"_s);
            QVERIFY(netpanel.open(QIODevice::WriteOnly));
        }
        if (setUp == u"join")
            lobby.gta2().writeNetworkSettings(u"192.0.2.7"_s);
        if (setUp == u"ipx")
            harness.gta2Registry->write(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), u"UseProtocold"_s,
                                        {RegType::Binary, QByteArray(16, '\x11')});
        harness.gta2Registry->gone = setUp == u"gone";

        int finishedCount = 0;
        const SetupCheckLines lines = runCheck(lobby, &finishedCount);
        QCOMPARE(finishedCount, 1);
        QStringList outline;
        for (const SetupCheckLine &line : lines)
            outline << verdictAndSubject(line);
        // The runtime's line first, the GTA2 folder the lobby uses asked about, Hamachi last.
        QCOMPARE(outline.value(0), u"OK Wine"_s);
        QCOMPARE(harness.runtime->askedFolders, QStringList{harness.gta2Folder()});
        QCOMPARE(outline.value(1), u"OK GTA2's folder"_s);
        QCOMPARE(outline.value(2), u"PROBLEM gta2.exe"_s); // the harness's gta2.exe has no version
        QVERIFY(outline.last().endsWith(u" Hamachi"_s));
        const qsizetype ports = outline.indexOf(QRegularExpression(u"^\\w+ Ports$"_s));
        QVERIFY(ports > 3);
        QVERIFY(outline.value(ports + 1).endsWith(u" Network"_s));
        QStringList middle = outline.mid(3, ports - 3);
        if (expected.contains(u':')) {
            const SetupCheckLine &line = lines[3];
            QCOMPARE(verdictAndSubject(line) + u": "_s + line.finding, expected);
        } else {
            QCOMPARE(middle.join(u" | "_s), expected);
        }
        for (const SetupCheckLine &line : lines)
            QVERIFY2(line.verdict != SetupCheckLine::Verdict::Problem || !line.fix.isEmpty(), qPrintable(line.finding));
    }

    // The check only looks: the folder in use, the stored settings and GTA2's registry stay as they
    // were, also when the folder in use lacks GTA2 and the start-up search has to be asked.
    void changesNothing()
    {
        LobbyHarness harness;
        Lobby &lobby = harness.create();
        lobby.settings().setProgramText(u"GTA2folder"_s, harness.gta2Folder());
        QVERIFY(QFile::remove(harness.gta2Folder() + u"gta2.exe"_s));
        const QStringList settingsBefore = QDir(harness.settingsFolder()).entryList(QDir::Files);
        QFile stored(harness.settingsFolder() + u"settings.reg"_s);
        const QByteArray bytesBefore = stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
        stored.close();

        const SetupCheckLines lines = runCheck(lobby);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lobby.gta2().folder(), harness.gta2Folder());
        QCOMPARE(QDir(harness.settingsFolder()).entryList(QDir::Files), settingsBefore);
        QVERIFY(!stored.exists() || (stored.open(QIODevice::ReadOnly) && stored.readAll() == bytesBefore));
        QVERIFY(!harness.gta2Registry->read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), u"UseProtocold"_s));
        QCOMPARE(harness.prompter.asked, QStringList());
    }
};

QTEST_GUILESS_MAIN(SetupCheckTest)
#include "tst_setup_check.moc"
