// The guest's side of a game hosted on Hamachi, with our stand-in for the hamachi tool on PATH: the
// presence check before the host is asked, and after the grant the guest's Hamachi steps before GTA2
// is started to search the local network.
#include "hamachi_standin.h"
#include "pe_image_builder.h"
#include "signed_in_lobby.h"

#include "gta2/gta2_install.h"
#include "gta2/gta2_network_settings.h"
#include "gta2/hamachi_guest_steps.h"
#include "irc/status_monitor.h"
#include "platform/hamachi_client.h"
#include "protocol/game_join.h"
#include "protocol/join_launch.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "settings/session_setting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The WHO reply in grantAndLaunch spells this channel name out in its raw line, so a change here
// has to be made there as well.
const QString kChannel = u"#gta2lb"_s;

// Hamachi as Hamachi for Windows is driven: it joins by reading the command file the lobby wrote, here
// by handing the name and password the file holds to the stand-in tool.
class CommandFileHamachi : public HamachiClient {
public:
    bool isInstalled() override { return m_tool->isInstalled(); }
    void checkRunning(std::function<void(bool)> answer) override { m_tool->checkRunning(std::move(answer)); }
    void start(Done done) override { m_tool->start(std::move(done)); }
    // The name and password passed in are ignored on purpose. Only what the command file holds
    // reaches the tool, so a missing or malformed file shows up as a failed join instead of being
    // covered by the arguments.
    void join(const QString &, const QString &, const QString &commandFile, Done done) override
    {
        QFile file(commandFile);
        // Three lines that each end in CR LF split into four parts, the last being what follows
        // the final CR LF. A file that cannot be opened gives an empty list, and the size test
        // then fails before any element is read.
        const QStringList lines = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).split(u"\r\n"_s) : QStringList();
        if (lines.size() != 4 || lines[0] != u"Type: command/join"_s || !lines[1].startsWith(u"Name: "_s) || !lines[2].startsWith(u"Pass: "_s)) {
            done(ActionResult::failed(u"no command file to open"_s));
            return;
        }
        // "Name: " and "Pass: " are six characters each, so mid(6) leaves just the value: "Name:
        // ournet" gives "ournet".
        m_tool->join(lines[1].mid(6), lines[2].mid(6), commandFile, std::move(done));
    }
    QString commandFileFolder() override { return m_tool->commandFileFolder(); }
    // This answer sets the class apart from the plain tool. With it, the steps must have a written
    // file before they join, as the rows of commandFileFolder_data show.
    bool joinsByCommandFile() const override { return true; }
    QString installHint() override { return {}; }

private:
    std::unique_ptr<HamachiClient> m_tool = HamachiClient::createDefault();
};

// A signed-in lobby with a small GTA2 folder, plus the moves of one join. A test calls signIn,
// then announce, then clickAndAsk, then grantAndLaunch; each move relies on the one before,
// because the click needs the host's row and the grant needs the pending request. The tests create
// the HamachiStandin before this object.
struct HamachiJoinWorld : SignedInLobby {
    // The client is swapped in the callback given to the base class, while the harness is still
    // being prepared. Without the flag the harness keeps the client it would use anyway.
    explicit HamachiJoinWorld(bool byCommandFile = false)
        : SignedInLobby([byCommandFile](LobbyHarness &prepared) {
            if (byCommandFile)
                prepared.hamachi = std::make_unique<CommandFileHamachi>();
        })
    {
        // QFile does not create folders, so this comes before the writes. Making "data/audio" also
        // makes "data", where wil.mmp goes.
        QDir().mkpath(data() + u"audio"_s);
        writeFile(data() + u"audio/wil.raw"_s, "sound");
        writeFile(data() + u"audio/wil.sdt"_s, "bank");
        writeFile(data() + u"wil.mmp"_s, "[MapFiles]\r\nGMPFile = a.gmp\r\nSTYFile = a.sty\r\nSCRFile = a.scr\r\nDescription = A map\r\n");
        writeFile(harness.gta2Folder() + u"gta2.exe"_s, PeImageBuilder::build(10, 5, 0, 0));
        // The base class was built before gta2.exe was written, so the version has to be read
        // again once the program is in place.
        lobby().gta2().refreshVersion();
        lobby().player().setBehindRouter(false);
    }
    // Names are appended directly to this path, so it ends in a slash, and the folder from the
    // harness must do so too.
    QString data() const { return harness.gta2Folder() + u"data/"_s; }
    // QVERIFY needs a function returning void. When it fails it leaves only this helper: the test
    // is marked as failed, but the constructor carries on with its next file.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The host's game on Hamachi network `network`; a name a notice cannot carry goes into the row directly.
    void announce(const QString &network)
    {
        // For "ournet" the text ends in "/1.491/ournet/fun/". A carriage return would end the IRC
        // line early, so such a name is announced as "x" and replaced in the row afterwards.
        notice(u"Host"_s, kChannel, u"LB2SI-N wil.mmpBig city/1.491/"_s + (network.contains(u'\r') ? u"x"_s : network) + u"/fun/"_s);
        if (network.contains(u'\r')) {
            // This is a copy of the row, so the changed name takes effect only through upsertGame.
            GameEntry row = lobby().games().at(lobby().games().rowOf(u"Host"_s));
            row.hamachi = network;
            lobby().games().upsertGame(row);
        }
    }
    // Click, the presence check, and the request sent.
    bool clickAndAsk()
    {
        // The request goes out only after the tool has answered the presence check, so the wait
        // runs the event loop for up to ten seconds. The sent lines are compared as a whole list:
        // anything sent besides the one request makes this return false.
        lobby().gameJoin().onGameClicked(lobby().games().rowOf(u"Host"_s));
        return QTest::qWaitFor([this] { return lobby().protocol().pendingJoin().active(); }, 10000)
               && takeSent() == QStringList{u"NOTICE Host :1.491J"_s};
    }
    // The grant with the host's Hamachi password and the WHO reply; the guest's steps then run to their end.
    bool grantAndLaunch(const QString &password)
    {
        // The password comes directly before "AG", so an empty one leaves just "AG". That is how
        // the tests play a host who sent no password.
        notice(u"Host"_s, u"Tester"_s, password + u"AG"_s);
        if (takeSent() != QStringList{u"WHO Host"_s})
            return false;
        // A made-up address is put in place before the launch, so that the empty address
        // guestSteps checks for afterwards proves that the launch cleared it.
        lobby().player().setJoinAddress(u"198.51.100.7"_s);
        receive(u":s 352 Tester #gta2lb hu 203.0.113.9 s Host H :0 GTA2LB1491 R2 SI"_s);
        // True means only that the steps have ended, whether in a launch or a refusal. Callers
        // check gta2Started() for the outcome.
        return QTest::qWaitFor([this] { return !lobby().hamachiGuest().isInProgress(); }, 10000);
    }
    // Any entry in the shell's list counts, and nothing here empties it. Once true, it stays true
    // for the rest of the test, and it cannot tell one start from two.
    bool gta2Started() const { return !harness.shell->opened.isEmpty(); }
};

// The download address is taken from the lobby's settings instead of being written out here, so
// the expected line follows whatever the session holds.
QString siteLine(Lobby &lobby)
{
    return u"Red|You need Hamachi to join this game.  You can download it from "_s + sessionSetting(lobby.settings(), SessionSetting::HamachiSite)
           + u'.';
}

} // namespace

class HamachiJoinTest : public QObject {
    Q_OBJECT

private slots:
    void presenceCheck_data();
    void presenceCheck();
    void guestSteps_data();
    void guestSteps();
    void commandFileFolder_data();
    void commandFileFolder();
    void aRefusedJoinLeavesTheNextOneFree();
    void aSecondHandOverDuringTheStepsDoesNothing();
};

void HamachiJoinTest::presenceCheck_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("daemon");
    QTest::addColumn<bool>("asked");
    // The word "need" is a marker, not a chat line. The text it stands for depends on the settings
    // of a running lobby, so presenceCheck builds it itself.
    QTest::addColumn<QString>("line"); // empty: none

    QTest::newRow("running") << true << true << true << u"Olive|Hamachi was detected."_s;
    // Hamachi that is installed but stopped does not hold up the request, since the steps after
    // the grant can start it. The player sees no line about it.
    QTest::newRow("installed, not running") << true << false << true << u""_s;
    QTest::newRow("not installed") << false << false << false << u"need"_s;
}

// A Hamachi game needs Hamachi here before the host is asked at all.
void HamachiJoinTest::presenceCheck()
{
    QFETCH(bool, installed);
    QFETCH(bool, daemon);
    QFETCH(bool, asked);
    QFETCH(QString, line);

    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    hamachi.setDaemonRunning(daemon);
    if (!installed)
        hamachi.uninstall();
    HamachiJoinWorld f;
    QVERIFY(f.signIn({u"Tester"_s, u"Host"_s}));
    f.announce(u"ournet"_s);
    // Throws away the lines shown during sign-in and the announcement, so that the comparison
    // below sees only what the click caused.
    f.takeShown();

    if (asked) {
        QVERIFY(f.clickAndAsk());
    } else {
        f.lobby().gameJoin().onGameClicked(f.lobby().games().rowOf(u"Host"_s));
        // Nothing may have been sent by the time the click returns: without Hamachi the host must
        // not hear of the attempt.
        QCOMPARE(f.takeSent(), QStringList());
    }
    const QStringList shown = f.takeShown();
    if (line == u"need"_s) {
        QVERIFY2(shown.size() == 2 && shown.at(0) == siteLine(f.lobby()) && shown.at(1).startsWith(u"Red|On Linux the lobby uses LogMeIn Hamachi"_s),
                 qPrintable(shown.join(u'\n')));
    } else {
        QCOMPARE(shown, line.isEmpty() ? QStringList() : QStringList{line});
    }
    // An empty argument list stands for one run of the tool without arguments, which is the
    // presence check. When the tool is not installed there must be no run at all, so the outer
    // list is empty.
    QCOMPARE(hamachi.calls(), installed ? QList<QStringList>{QStringList()} : QList<QStringList>());
}

void HamachiJoinTest::guestSteps_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("daemon");
    QTest::addColumn<bool>("joinFails");
    // The answers are queued before the grant, one for each question the row expects. Rows refused
    // before any question have none.
    QTest::addColumn<QList<bool>>("answers");     // OK (true) or Cancel for each question in turn
    QTest::addColumn<QStringList>("questions");   // the questions asked, in turn
    QTest::addColumn<QList<QStringList>>("calls"); // the tool's calls after the grant
    QTest::addColumn<QStringList>("lines");       // the chat lines after the grant
    QTest::addColumn<bool>("started");

    const QString launched = u"Click OK when Hamachi has finished loading and logging in."_s;
    const auto joined = [](const QString &network) -> QString { return u"Click OK if and only if you have successfully joined Hamachi network: "_s + network; };
    const auto telling = [](const QString &network, const QString &password) -> QStringList {
        return QStringList{u"Olive|Telling Hamachi to join Hamachi Network: "_s + network + u" - Password: "_s + password,
                           u"Olive|Creating file: %DOCS%/gta2lb.hamachi"_s};
    };
    // The tool run with no arguments, which the steps use to find out whether Hamachi is running.
    const QStringList status{};
    // With the daemon off, the attempt to start Hamachi fails and the reason is shown, yet the
    // player is still asked whether it has finished loading.
    const QStringList notRunning{u"Olive|Launching Hamachi..."_s,
                                 u"Red|Hamachi did not start: Run '/etc/init.d/logmein-hamachi start' to start daemon."_s};

    QTest::newRow("running, joined") << u"ournet"_s << u"pw1"_s << true << false << QList<bool>{true} << QStringList{joined(u"ournet"_s)}
                                     << QList<QStringList>{status, {u"join"_s, u"ournet"_s, u"pw1"_s}} << telling(u"ournet"_s, u"pw1"_s) << true;
    // The calls and lines equal those of the row above, because the tool is told to join whatever
    // the player answers. Cancel only keeps GTA2 from starting.
    QTest::newRow("running, not joined") << u"ournet"_s << u"pw1"_s << true << false << QList<bool>{false} << QStringList{joined(u"ournet"_s)}
                                         << QList<QStringList>{status, {u"join"_s, u"ournet"_s, u"pw1"_s}} << telling(u"ournet"_s, u"pw1"_s)
                                         << false;
    // Cancel in the first box ends the steps before the join: there is no join call, no second
    // question and no command file.
    QTest::newRow("started, Cancel in the first box") << u"ournet"_s << u"pw1"_s << false << false << QList<bool>{false} << QStringList{launched}
                                                       << QList<QStringList>{status, {u"login"_s}} << notRunning << false;
    // The daemon stays off throughout, so both the start and the join fail. GTA2 is started all
    // the same, because the player's OK decides and not the tool's answer.
    QTest::newRow("started, then joined") << u"ournet"_s << u"pw1"_s << false << false << QList<bool>{true, true}
                                          << QStringList{launched, joined(u"ournet"_s)}
                                          << QList<QStringList>{status, {u"login"_s}, {u"join"_s, u"ournet"_s, u"pw1"_s}}
                                          << notRunning + telling(u"ournet"_s, u"pw1"_s)
                                                 + QStringList{u"Red|Hamachi did not join: Run '/etc/init.d/logmein-hamachi start' to start daemon."_s}
                                          << true;
    QTest::newRow("the join fails") << u"ournet"_s << u"pw1"_s << true << true << QList<bool>{true} << QStringList{joined(u"ournet"_s)}
                                    << QList<QStringList>{status, {u"join"_s, u"ournet"_s, u"pw1"_s}}
                                    << telling(u"ournet"_s, u"pw1"_s) + QStringList{u"Red|Hamachi did not join: Joining ournet .. failed, network not found"_s}
                                    << true;
    // This row and the next mark the limit: a name of four characters goes through and one of
    // three is refused. The refusal comes before the tool is run even once, so the list of calls
    // is empty.
    QTest::newRow("four characters") << u"abcd"_s << u"pw1"_s << true << false << QList<bool>{true} << QStringList{joined(u"abcd"_s)}
                                     << QList<QStringList>{status, {u"join"_s, u"abcd"_s, u"pw1"_s}} << telling(u"abcd"_s, u"pw1"_s) << true;
    QTest::newRow("three characters") << u"abc"_s << u"pw1"_s << true << false << QList<bool>{} << QStringList{} << QList<QStringList>{}
                                      << QStringList{u"Red|The hosts Hamachi Network name is invalid.  It needs to be 4 or more characters."_s} << false;
    QTest::newRow("empty password from the host") << u"ournet"_s << u""_s << true << false << QList<bool>{} << QStringList{} << QList<QStringList>{}
                                                  << QStringList{u"Red|The hosts Hamachi Network password is unknown."_s} << false;
    // The command file holds one value per line, so a line break in the name could add a line of
    // its own. The pair is refused before the file is written.
    QTest::newRow("line break in the name") << u"our\rnet"_s << u"pw1"_s << true << false << QList<bool>{} << QStringList{} << QList<QStringList>{}
                                            << QStringList{u"Red|The Hamachi network name or password contains a line break, so Hamachi cannot be told to join it."_s}
                                            << false;
    // The pair is the host's text: each reaches the tool as one argument, whatever it holds.
    QTest::newRow("shell characters") << uR"(our net;$(id) `x` "q")"_s << uR"(p w'|&>~)"_s << true << false << QList<bool>{true}
                                      << QStringList{joined(uR"(our net;$(id) `x` "q")"_s)}
                                      << QList<QStringList>{status, {u"join"_s, uR"(our net;$(id) `x` "q")"_s, uR"(p w'|&>~)"_s}}
                                      << telling(uR"(our net;$(id) `x` "q")"_s, uR"(p w'|&>~)"_s) << true;
    // The client refuses this name itself, so the tool is run only for the status check. The
    // command file has been written by then, and the question is still asked.
    QTest::newRow("an option for a name") << u"--help"_s << u"pw1"_s << true << false << QList<bool>{false} << QStringList{joined(u"--help"_s)}
                                          << QList<QStringList>{status} << telling(u"--help"_s, u"pw1"_s)
                                                 + QStringList{u"Red|Hamachi did not join: A Hamachi network name or password beginning with \"-\" cannot be given to hamachi."_s}
                                          << false;
}

void HamachiJoinTest::guestSteps()
{
    QFETCH(QString, network);
    QFETCH(QString, password);
    QFETCH(bool, daemon);
    QFETCH(bool, joinFails);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QList<QStringList>, calls);
    QFETCH(QStringList, lines);
    QFETCH(bool, started);

    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    // Hamachi runs during the click, so every row gets through the presence check in the same way.
    // The row's own daemon state is set only after the request has gone out.
    hamachi.setDaemonRunning(true);
    HamachiJoinWorld f;
    QVERIFY(f.signIn({u"Tester"_s, u"Host"_s}));
    f.announce(network);
    QVERIFY(f.clickAndAsk());
    hamachi.setDaemonRunning(daemon);
    hamachi.setJoinFails(joinFails);
    // The presence check has already been recorded, so the count is taken here and only later
    // calls are compared with the row.
    const qsizetype callsBefore = hamachi.calls().size();
    for (bool answer : answers)
        f.harness.prompter.okCancelAnswers.enqueue(answer);
    QList<bool> gamesListWhileAsked;
    // The hook runs while a question is open, the only moment at which the state of the games list
    // during the steps can be seen.
    f.harness.prompter.whileAsking = [&](const QString &) { gamesListWhileAsked << f.lobby().controls().gamesListEnabled(); };
    f.harness.prompter.asked.clear();
    f.takeShown();

    QVERIFY(f.grantAndLaunch(password));
    QStringList shown = f.takeShown();
    shown.removeFirst(); // "Host is waiting for your client to join"
    shown.removeFirst(); // "Trying to join Host"
    // replaceInStrings changes the list it is called on, so it works on a copy and the row's own
    // lines keep their placeholder.
    QCOMPARE(shown, QStringList(lines).replaceInStrings(u"%DOCS%"_s, hamachi.documentsFolder()));
    QStringList expectedQuestions;
    // The prompter records each question with its kind in front, so a question asked with other
    // buttons would not match.
    for (const QString &question : questions)
        expectedQuestions << u"okcancel: "_s + question;
    QCOMPARE(f.harness.prompter.asked, expectedQuestions);
    QCOMPARE(hamachi.calls().mid(callsBefore), calls);
    // The games list is off only while Hamachi starts, and on again whatever the answer.
    if (!questions.isEmpty() && questions.constFirst().startsWith(u"Click OK when"_s))
        QVERIFY(!gamesListWhileAsked.constFirst());
    // This must hold for refused and cancelled rows too, or the player would be left with a list
    // that cannot be clicked.
    QVERIFY(f.lobby().controls().gamesListEnabled());
    QCOMPARE(f.gta2Started(), started);
    if (started) {
        // GTA2 searches the local network, which holds the Hamachi network now.
        QCOMPARE(f.lobby().player().joinAddress(), QString());
        // Either outcome is right: no value was ever stored, or the stored one is the form of an
        // empty address. Any other bytes would send GTA2 to one fixed address.
        const auto stored = f.harness.gta2Registry->read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), u"TCPIPAddrStringd"_s);
        QVERIFY(!stored || stored->data.toByteArray() == Gta2NetworkSettings::addressBytes(QString()));
    }
    QFile commandFile(hamachi.documentsFolder() + u"/gta2lb.hamachi"_s);
    // The row's own chat lines tell whether a file is expected. For the refused rows the check
    // below needs a documents folder with no file left in it.
    if (lines.filter(u"Creating file: "_s).size() == 1) {
        // Exactly three lines, each ended by CR LF; the file stays for the record.
        QVERIFY(commandFile.open(QIODevice::ReadOnly));
        QCOMPARE(commandFile.readAll(), (u"Type: command/join\r\nName: "_s + network + u"\r\nPass: "_s + password + u"\r\n"_s).toUtf8());
    } else {
        QVERIFY(!commandFile.exists());
    }
}

void HamachiJoinTest::commandFileFolder_data()
{
    QTest::addColumn<bool>("byCommandFile"); // Hamachi joins by the command file, as on Windows
    QTest::addColumn<QString>("documents");  // "%TMP%" is a scratch folder holding a regular file "file"
    QTest::addColumn<bool>("joined");        // the join ran and GTA2 was started
    QTest::addColumn<QStringList>("lines");  // the start of each chat line after "Creating file: ", "%DOCS%" the folder

    // The text stops before the error number, since the lines are compared only by their
    // beginning.
    const QString notWritten = u"Olive|The file was not written (Unable to open %DOCS%/gta2lb.hamachi for output.  Error "_s;
    // The tool takes the pair as arguments, so a file that cannot be written costs one extra line
    // and nothing else. The missing folder is not created in this case.
    QTest::newRow("the tool, a home that does not exist") << false << u"%TMP%/no-home/Documents"_s << true << QStringList{notWritten};
    QTest::newRow("the tool, documents under a regular file") << false << u"%TMP%/file/Documents"_s << true << QStringList{notWritten};
    QTest::newRow("the command file, documents present") << true << u""_s << true << QStringList{};
    QTest::newRow("the command file, its folder made") << true << u"%TMP%/no-home/Documents"_s << true << QStringList{};
    // No folder can be made below a regular file. As the file is the only way to join here, the
    // line gives the player the network and password to enter by hand.
    QTest::newRow("the command file, a folder that cannot be made")
        << true << u"%TMP%/file/Documents"_s << false
        << QStringList{u"Red|Hamachi was not told to join, so GTA2 is not started (Unable to create the folder %DOCS%).  Join Hamachi "
                       u"network: ournet Password: pw1 in Hamachi yourself, then click the game again."_s};
}

// The Linux tool joins without the command file, so no documents folder holds the join up; where the
// file is what joins, its folder is made, and a file that cannot be written means no join and no GTA2.
void HamachiJoinTest::commandFileFolder()
{
    QFETCH(bool, byCommandFile);
    QFETCH(QString, documents);
    QFETCH(bool, joined);
    QFETCH(QStringList, lines);

    QTemporaryDir scratch;
    QFile file(scratch.filePath(u"file"_s));
    // Opening for writing is enough to create the file. It stays empty, since only its being a
    // file and not a folder matters.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    if (!documents.isEmpty())
        QVERIFY(hamachi.setDocumentsFolder(QString(documents).replace(u"%TMP%"_s, scratch.path())));
    hamachi.setDaemonRunning(true);
    HamachiJoinWorld f(byCommandFile);
    QVERIFY(f.signIn({u"Tester"_s, u"Host"_s}));
    f.announce(u"ournet"_s);
    QVERIFY(f.clickAndAsk());
    const qsizetype callsBefore = hamachi.calls().size();
    // The row that ends without a join never asks, and this answer then stays in the queue unused.
    f.harness.prompter.okCancelAnswers.enqueue(true);
    f.harness.prompter.asked.clear();
    f.takeShown();

    QVERIFY(f.grantAndLaunch(u"pw1"_s));
    const QString docs = hamachi.documentsFolder();
    QStringList shown = f.takeShown();
    const qsizetype created = shown.indexOf(u"Olive|Creating file: "_s + docs + u"/gta2lb.hamachi"_s);
    QVERIFY2(created >= 0, qPrintable(shown.join(u'\n')));
    // The lines up to and including "Creating file: " are the same for every row, so only those
    // after it are compared.
    shown = shown.mid(created + 1);
    // The sizes must agree before the loop, which uses the same index for both lists.
    QCOMPARE(shown.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QVERIFY2(shown[i].startsWith(QString(lines[i]).replace(u"%DOCS%"_s, docs)), qPrintable(shown[i]));
    // The status check runs in every row, even the one whose file cannot be written, because it
    // comes before the file is made.
    QList<QStringList> calls{QStringList()};
    if (joined)
        calls << QStringList{u"join"_s, u"ournet"_s, u"pw1"_s};
    QCOMPARE(hamachi.calls().mid(callsBefore), calls);
    QCOMPARE(f.harness.prompter.asked.size(), joined ? 1 : 0);
    QCOMPARE(f.gta2Started(), joined);
    // The file exists only in the rows where it does the joining, since both tool rows use a
    // folder that cannot take it.
    QCOMPARE(QFileInfo::exists(docs + u"/gta2lb.hamachi"_s), byCommandFile && joined);
}

// A join stopped by the steps (here: the host sent no password) clears the in-progress mark.
void HamachiJoinTest::aRefusedJoinLeavesTheNextOneFree()
{
    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    hamachi.setDaemonRunning(true);
    HamachiJoinWorld f;
    QVERIFY(f.signIn({u"Tester"_s, u"Host"_s}));
    f.announce(u"ournet"_s);
    QVERIFY(f.clickAndAsk());
    QVERIFY(f.grantAndLaunch(QString()));
    QVERIFY(!f.gta2Started());

    f.lobby().status().tick();
    f.lobby().status().tick();
    // This is the actual check: if the refused join were still marked as in progress, the click
    // would send no new request and the wait would run out.
    QVERIFY(f.clickAndAsk());
    f.harness.prompter.okCancelAnswers.enqueue(true);
    QVERIFY(f.grantAndLaunch(u"pw2"_s));
    QVERIFY(f.gta2Started());
    // The password must be the one from the second grant, which shows that nothing of the refused
    // join was kept.
    QCOMPARE(hamachi.calls().constLast(), (QStringList{u"join"_s, u"ournet"_s, u"pw2"_s}));
}

// While the steps wait for the player, a second hand-over neither asks again nor starts GTA2.
void HamachiJoinTest::aSecondHandOverDuringTheStepsDoesNothing()
{
    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    hamachi.setDaemonRunning(true);
    HamachiJoinWorld f;
    QVERIFY(f.signIn({u"Tester"_s, u"Host"_s}));
    f.announce(u"ournet"_s);
    QVERIFY(f.clickAndAsk());
    bool handedOverAgain = false;
    f.harness.prompter.whileAsking = [&](const QString &) {
        // Should the second hand-over ask again after all, this hook would run inside itself. The
        // flag stops it from going round without end, and the count below then reports the fault.
        if (handedOverAgain)
            return;
        handedOverAgain = true;
        f.lobby().joinLaunch().launch(u"203.0.113.9"_s);
    };
    f.harness.prompter.okCancelAnswers.enqueue(true);
    f.harness.prompter.asked.clear();
    QVERIFY(f.grantAndLaunch(u"pw1"_s));
    // Without this, the two counts of one would also hold if the hook had never run.
    QVERIFY(handedOverAgain);
    QCOMPARE(f.harness.prompter.asked.size(), 1);
    // The exact count is needed here, since gta2Started() would be just as true after two starts.
    QCOMPARE(f.harness.shell->opened.size(), 1);
}

// The tests show no windows, so an application object without a GUI is enough; it still provides
// the event loop that the waits need.
QTEST_GUILESS_MAIN(HamachiJoinTest)
#include "tst_hamachi_join.moc"
