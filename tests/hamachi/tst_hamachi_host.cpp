// The host's Hamachi steps of a host launch, with our stand-in for the hamachi tool on PATH: the name
// and password checks, Hamachi found running, missing or started, and the player's confirmation that
// decides whether GTA2 is started and the game offered with its Hamachi network.
#include "chat_colour_name.h"
#include "hamachi_standin.h"
#include "hosting_world.h"

#include "gta2/create_game.h"
#include "gta2/hamachi_command_file.h"
#include "protocol/lobby_protocol.h"
#include "settings/session_setting.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class HamachiHostTest : public QObject {
    Q_OBJECT

private slots:
    void hostSteps_data();
    void hostSteps();
    void commandFileHoldsThreeLines_data();
    void commandFileHoldsThreeLines();
};

void HamachiHostTest::hostSteps_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("daemon");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("lines"); // the chat lines before GTA2's start; the same texts go to the status box
    // {{}} is one call without arguments, {} is no call at all. The test also reads from this
    // column whether the player is asked.
    QTest::addColumn<QList<QStringList>>("calls");
    QTest::addColumn<bool>("started");

    // The part before the bar is the name of the line's colour, the rest is its text.
    const QString open = u"Black|Hamachi is currently open.  You will need to manually join/create the Hamachi network: ournet Password: pw1"_s;
    const QString tooShort = u"Red|Hamachi network needs to be 4 or more characters"_s;

    QTest::newRow("running, OK") << u"ournet"_s << u"pw1"_s << true << true << true << QStringList{open} << QList<QStringList>{{}} << true;
    // The same lines and the same call as with OK: only the player's answer keeps GTA2 from
    // starting.
    QTest::newRow("running, Cancel") << u"ournet"_s << u"pw1"_s << true << true << false << QStringList{open} << QList<QStringList>{{}} << false;
    // The shortest name that passes, next to a row with three characters that does not.
    QTest::newRow("four characters") << u"abcd"_s << u"pw1"_s << true << true << true
                                     << QStringList{u"Black|Hamachi is currently open.  You will need to manually join/create the Hamachi network: abcd Password: pw1"_s}
                                     << QList<QStringList>{{}} << true;
    // A refused entry ends the launch before the tool is run, so neither a call nor a question is
    // expected although an OK is waiting.
    QTest::newRow("three characters") << u"abc"_s << u"pw1"_s << true << true << true << QStringList{tooShort} << QList<QStringList>{} << false;
    // An empty name gets the message about its length, while an empty password has a message of
    // its own.
    QTest::newRow("empty network box") << u""_s << u"pw1"_s << true << true << true << QStringList{tooShort} << QList<QStringList>{} << false;
    QTest::newRow("empty password") << u"ournet"_s << u""_s << true << true << true << QStringList{u"Red|Hamachi password cannot be blank"_s}
                                    << QList<QStringList>{} << false;
    QTest::newRow("line break") << u"our\nnet"_s << u"pw1"_s << true << true << true
                                << QStringList{u"Red|The Hamachi network name or password contains a line break, so Hamachi cannot be told to join it."_s}
                                << QList<QStringList>{} << false;
    QTest::newRow("not installed") << u"ournet"_s << u"pw1"_s << false << false << true
                                   << QStringList{u"Red|Hamachi is not installed.  You can download it from %SITE%."_s,
                                                  u"Red|On Linux the lobby uses LogMeIn Hamachi for Linux: install it so that its hamachi command is on your "
                                                  "PATH and its daemon (logmein-hamachi) runs."_s}
                                   << QList<QStringList>{} << false;
    // The daemon is off, so the call without arguments is followed by "login". That fails and is
    // reported in red, yet the launch goes on to the question, and OK still starts the game.
    QTest::newRow("installed, started") << u"ournet"_s << u"pw1"_s << true << false << true
                                        << QStringList{u"Olive|Launching Hamachi"_s,
                                                       u"Red|Hamachi did not start: Run '/etc/init.d/logmein-hamachi start' to start daemon."_s}
                                        << QList<QStringList>{{}, {u"login"_s}} << true;
}

void HamachiHostTest::hostSteps()
{
    QFETCH(QString, network);
    QFETCH(QString, password);
    QFETCH(bool, installed);
    QFETCH(bool, daemon);
    QFETCH(bool, answer);
    QFETCH(QStringList, lines);
    QFETCH(QList<QStringList>, calls);
    QFETCH(bool, started);

    HamachiStandin hamachi;
    QVERIFY(hamachi.isReady());
    hamachi.setDaemonRunning(daemon);
    if (!installed)
        hamachi.uninstall();
    HostingWorld world;
    world.addMaps(2);
    world.open();
    // Removes what opening the lobby wrote, so that only lines of the launch are compared.
    world.harness.chat.clear();
    // Queued before the launch, so the answer is there when the question comes.
    world.harness.prompter.okCancelAnswers.enqueue(answer);
    CreateGame &createGame = world.createGame();
    QSignalSpy closed(&createGame, &CreateGame::closeRequested);
    HostEntries typed;
    typed.hamachiOn = true;
    typed.hamachiNetwork = network;
    typed.hamachiPassword = password;
    createGame.launch(typed, 0, createGame.versionChoices().constFirst());
    // Every stop before the question is at once; the steps that run the tool end with the question.
    const bool asked = !calls.isEmpty();
    // The tool runs as a separate process, so the question comes only after the event loop has
    // turned for a while.
    if (asked)
        QTRY_VERIFY_WITH_TIMEOUT(!world.harness.prompter.asked.isEmpty(), 10000);

    // The Hamachi lines, and GTA2's start after them (other lines, such as the audio check's, aside).
    QStringList shown;
    // The kept lines stay in the order they were written, so the comparison also proves that
    // GTA2's start comes after the Hamachi lines.
    for (const ChatLine &line : world.harness.chat) {
        if (line.text.contains(u"Hamachi"_s) || line.text.startsWith(u"hosting game"_s))
            shown << chatColourName(line.colour) + u'|' + line.text;
    }
    const QString site = sessionSetting(world.lobby().settings(), SessionSetting::HamachiSite);
    QStringList expected = lines;
    // The address comes from the lobby's session settings, so the rows hold a placeholder for it.
    expected.replaceInStrings(u"%SITE%"_s, site);
    if (started)
        expected << u"Olive|hosting game Map 00"_s;
    QCOMPARE(shown, expected);
    // The status box shows them too (it is cleared once the launch goes on).
    if (!started) {
        // section from field 1 on cuts the colour away: "Red|Hamachi password cannot be blank" is
        // searched for without "Red|".
        for (const QString &line : std::as_const(lines))
            QVERIFY2(createGame.status().text().contains(QString(line).replace(u"%SITE%"_s, site).section(u'|', 1)), qPrintable(line));
    }
    // Compares number, order and arguments, so an additional run of the tool would fail the row
    // too.
    QCOMPARE(hamachi.calls(), calls);
    const QStringList questions = world.harness.prompter.asked.filter(u"okcancel: "_s);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(questions,
                 QStringList{u"okcancel: Click OK when Hamachi has fully loaded and you have created or joined the Hamachi network: "_s
                             + (network.isEmpty() ? u"-"_s : network) + u" Password: "_s + password});
    // The window asks to be closed and something is opened exactly once on a start. After a
    // refusal or Cancel neither happens, and the window stays for another try.
    QCOMPARE(closed.count(), started ? 1 : 0);
    QCOMPARE(world.harness.shell->opened.size(), started ? 1 : 0);
    const HostedGame &game = world.lobby().protocol().hostedGame();
    // A launch that stopped must not leave the typed pair in the hosted game: the network stays
    // "-" and the password empty.
    QCOMPARE(game.hamachiNetwork, started ? network : u"-"_s);
    QCOMPARE(game.hamachiPassword, started ? password : QString());
    // For "ournet" the announcement has to end in "/ournet/-/": the name is given, and a dash
    // follows it where the line ends.
    if (started)
        QVERIFY(world.lobby().protocol().announcementLine(u"#gta2lb"_s).endsWith(u'/' + network + u"/-/"_s));
}

void HamachiHostTest::commandFileHoldsThreeLines_data()
{
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << u"ournet"_s << u"pw1"_s << QByteArray("Type: command/join\r\nName: ournet\r\nPass: pw1\r\n");
    // The blank after "Name:" belongs to the format and the next one to the name, so two in a row
    // are right. Nothing is trimmed.
    QTest::newRow("blanks kept") << u" our net "_s << u"p w"_s << QByteArray("Type: command/join\r\nName:  our net \r\nPass: p w\r\n");
    // Characters that could pass for syntax are written as they are, without quotes or escapes.
    QTest::newRow("colon and hash") << u"a:b#c"_s << u"x=y"_s << QByteArray("Type: command/join\r\nName: a:b#c\r\nPass: x=y\r\n");
}

// The file Hamachi reads: three CR LF-ended lines, whatever the pair holds, and nothing more.
void HamachiHostTest::commandFileHoldsThreeLines()
{
    QFETCH(QString, network);
    QFETCH(QString, password);
    QFETCH(QByteArray, bytes);

    QCOMPARE(HamachiCommandFile::contents(network, password), bytes);
    // A pair that can be written gives no refusal, which is what the negation checks.
    QVERIFY(!HamachiCommandFile::refusal(network, password));
    for (const QString &breakChar : {u"\r"_s, u"\n"_s, u"\r\n"_s}) {
        // Written out unchecked, this name would add a line "Type: command/quit" to the file, a
        // second command beside the join.
        QVERIFY(HamachiCommandFile::refusal(network + breakChar + u"Type: command/quit"_s, password));
        // Even a break at the very end is refused, since it would add a line after the password.
        QVERIFY(HamachiCommandFile::refusal(network, password + breakChar));
    }
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(HamachiHostTest)
#include "tst_hamachi_host.moc"
