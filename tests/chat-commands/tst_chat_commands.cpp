// The chat input's send operation against a signed-in lobby: what goes to the server, what the chat
// shows and what the input holds afterwards.

#include "line_in_source.h"
#include "core/lobby.h"
#include "irc/chat_commands.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "settings/lobby_settings_store.h"
#include "signed_in_lobby.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Gives nullptr when the sign-in fails, and each test checks that with QVERIFY. The check cannot
// sit in here, because QVERIFY leaves its function with a plain return and so fits only void
// functions.
std::unique_ptr<SignedInLobby> signIn()
{
    auto s = std::make_unique<SignedInLobby>();
    return s->signIn() ? std::move(s) : nullptr;
}

// Character 1 frames a CTCP message inside a PRIVMSG; "/me" travels as an ACTION between two of
// them.
const QString kCtcp = QString(QChar(1));

} // namespace

// Every test makes its own lobby instead of sharing one through init(), so no row sees the roster,
// status or chat that another row left behind.
class TestChatCommands : public QObject {
    Q_OBJECT

private slots:
    // "sent" holds raw lines for the server, "shown" holds chat lines as "Colour|text", and
    // "after" is what the input should contain once send() returns. "focused" is false in just
    // those rows where the input comes back unchanged, so the user can go on editing it.
    void input_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("focused");

        const QStringList none;
        // The help starts with an empty black line, followed by the purple lines in this order.
        QStringList help{QStringLiteral("Black|")};
        for (const char *line : {
                 "To send someone a private message, type '/msg <name> <message>' - eg. '/msg GTA2Guy What's the password?'",
                 "To perform an action, use the /me command - eg. '/me stabs GTA2Guy'",
                 "To clear all the chat history, type '/clear' or '/cls'",
                 "To set your status to away, type '/away'",
                 "To set your status to normal, type '/back'",
                 "To exit with a quit message, type '/quit <message>' - eg. /quit I regret nothing!",
                 "To view a players idle and connection time, type '/wi <name>' or '/whois <name>' - eg. /wi GTA2Guy",
                 "To resolve a hostname to an IP, type '/dns <hostname>' - eg. /dns irc.example.net"})
            help << QStringLiteral("Purple|") + QString::fromLatin1(line);

        QTest::newRow("chat") << QStringLiteral("hello") << QStringList{QStringLiteral("PRIVMSG #gta2lb :hello")}
                              << QStringList{QStringLiteral("Black|<Tester> hello")} << QString() << true;
        // Blanks around a chat message are dropped before it is sent and shown, so both lines
        // equal those of the row above.
        QTest::newRow("chat trimmed") << QStringLiteral("  hello  ") << QStringList{QStringLiteral("PRIVMSG #gta2lb :hello")}
                                      << QStringList{QStringLiteral("Black|<Tester> hello")} << QString() << true;
        // Nothing is left after trimming, so nothing is sent and even the blanks stay in the
        // input.
        QTest::newRow("blanks only") << QStringLiteral("   ") << none << none << QStringLiteral("   ") << false;
        // A slash with no command after it goes out as ordinary text instead of bringing up the
        // help.
        QTest::newRow("lone slash is chat") << QStringLiteral("/") << QStringList{QStringLiteral("PRIVMSG #gta2lb :/")}
                                            << QStringList{QStringLiteral("Black|<Tester> /")} << QString() << true;

        QTest::newRow("me alone") << QStringLiteral("/me") << none << none << QStringLiteral("/me") << false;
        QTest::newRow("me with blanks") << QStringLiteral("/me   ") << none << none << QStringLiteral("/me   ") << false;
        // The two blanks inside the action survive, in the sent line as well as in the shown one.
        QTest::newRow("me")
            << QStringLiteral("/me dances  wildly") << QStringList{QStringLiteral("PRIVMSG #gta2lb :") + kCtcp + QStringLiteral("ACTION dances  wildly") + kCtcp}
            << QStringList{QStringLiteral("Purple|Tester dances  wildly")} << QString() << true;
        // Commands match in any case, and all the blanks between the command and its argument are
        // skipped, not just the first.
        QTest::newRow("ME after several blanks")
            << QStringLiteral("/ME   waves") << QStringList{QStringLiteral("PRIVMSG #gta2lb :") + kCtcp + QStringLiteral("ACTION waves") + kCtcp}
            << QStringList{QStringLiteral("Purple|Tester waves")} << QString() << true;

        // The message loses its outer blanks, and the input is filled with "/msg Bob " so that the
        // next message to the same person can be typed straight away.
        QTest::newRow("msg") << QStringLiteral("/msg Bob  hi there ") << QStringList{QStringLiteral("PRIVMSG Bob :hi there")}
                             << QStringList{QStringLiteral("Maroon|to <Bob> hi there")} << QStringLiteral("/msg Bob ") << true;
        // Another spelling of /msg; the input gets "/msg" afterwards whichever one was typed.
        QTest::newRow("query") << QStringLiteral("/Query Bob x") << QStringList{QStringLiteral("PRIVMSG Bob :x")}
                               << QStringList{QStringLiteral("Maroon|to <Bob> x")} << QStringLiteral("/msg Bob ") << true;
        // A name without a text is incomplete, so the line stays in the input to be finished.
        QTest::newRow("msg without text") << QStringLiteral("/msg Bob") << none << none << QStringLiteral("/msg Bob") << false;
        QTest::newRow("msg alone") << QStringLiteral("/msg") << none << none << QStringLiteral("/msg") << false;

        QTest::newRow("kick keeps the rest as typed")
            << QStringLiteral("/kick Bob  go away") << QStringList{QStringLiteral("KICK #gta2lb Bob  go away")} << none << QString() << true;
        QTest::newRow("k") << QStringLiteral("/K Bob") << QStringList{QStringLiteral("KICK #gta2lb Bob")} << none << QString() << true;
        // Everything behind the command word goes out as it stands, including the blank that
        // separates them, hence the leading blank in the expected line.
        QTest::newRow("raww") << QStringLiteral("/raww PRIVMSG Bob :hi") << QStringList{QStringLiteral(" PRIVMSG Bob :hi")} << none
                              << QString() << true;
        QTest::newRow("nick") << QStringLiteral("/nick NewName") << QStringList{QStringLiteral("NICK NewName")} << none << QString() << true;
        QTest::newRow("nick alone") << QStringLiteral("/nick") << QStringList{QStringLiteral("NICK ")} << none << QString() << true;
        // The name is sent twice: in IRC the first one picks the server to ask, and the player's
        // own server is the one that knows the idle time.
        QTest::newRow("whois") << QStringLiteral("/whois Bob") << QStringList{QStringLiteral("WHOIS Bob Bob")} << none << QString() << true;
        // Both leading blanks are skipped and "extra" is dropped, unlike /kick, which passes on
        // all that follows.
        QTest::newRow("wi takes the first argument")
            << QStringLiteral("/WI  Bob extra") << QStringList{QStringLiteral("WHOIS Bob Bob")} << none << QString() << true;
        QTest::newRow("wii") << QStringLiteral("/wii Bob") << QStringList{QStringLiteral("WHOIS Bob Bob")} << none << QString() << true;

        // Three spellings with one result; addRow() names each row after its command, so a failure
        // tells which one broke.
        for (const char *command : {"/host", "/h", "/IP"})
            QTest::addRow("%s", command) << QString::fromLatin1(command) << none
                                         << QStringList{QStringLiteral("Purple|Your external host name is: h")} << QString() << true;
        // Any slash word that is not a command brings up the help and clears the input.
        QTest::newRow("unknown command") << QStringLiteral("/xyz") << none << help << QString() << true;
        // The argument plays no part; the lines are the same as for an unknown command.
        QTest::newRow("help") << QStringLiteral("/help me") << none << help << QString() << true;

        // Positions are 8-bit: the first blank may stand at 255 at most.
        const QString at255 = QLatin1Char('/') + QString(253, QLatin1Char('x')) + QStringLiteral(" y");
        // The slash and 253 letters fill positions 1 to 254, so the blank stands at 255 and the
        // text is handled as an unknown command.
        QTest::newRow("first blank at 255") << at255 << none << help << QString() << true;
        // One letter more moves the blank to 256, the first position that no longer fits.
        const QString at256 = QLatin1Char('/') + QString(254, QLatin1Char('x')) + QStringLiteral(" y");
        // The error text contains the line number of the throw, so it is looked up in the source
        // by the statement's text. Editing that file moves the number without breaking the test,
        // but rewording the statement does break it.
        const int overflowLine = sourceLine(QStringLiteral("lobby/irc/chat_commands.cpp"), QStringLiteral("throw LobbyError(QStringLiteral(\"Overflow\")"));
        const QString failure = QStringLiteral("Error during Chat_Click(): Overflow - Line: ") + QString::number(overflowLine);
        // The failure is reported twice, to GTA2LBBOT on the server and in red in the chat, and
        // the typed text is kept.
        QTest::newRow("first blank at 256") << at256 << QStringList{QStringLiteral("PRIVMSG GTA2LBBOT : ") + failure}
                                            << QStringList{QStringLiteral("Red|") + failure} << at256 << false;
        // The first blank is at 4, well within range, but the "x" stands at 304. It is not
        // reached, so the line counts as "/me" followed by blanks.
        const QString longGap = QStringLiteral("/me") + QString(300, QLatin1Char(' ')) + QStringLiteral("x");
        QTest::newRow("arguments past 255 are not reached") << longGap << none << none << longGap << false;
    }

    void input()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, shown);
        QFETCH(QString, after);
        QFETCH(bool, focused);

        auto s = signIn();
        QVERIFY(s);
        // Made after the sign-in, so a focus request from signing in cannot count for the command.
        QSignalSpy focus(&s->lobby().controls(), &LobbyControls::focusChatInput);

        QCOMPARE(s->lobby().commands().send(input), after);

        QCOMPARE(s->takeShown(), shown);
        QCOMPARE(s->takeSent(), sent);
        // Only whether focus was asked for matters here, not how often.
        QCOMPARE(!focus.isEmpty(), focused);
    }

    // The look-up answers later, so a DNS server that does not answer never freezes the lobby: the
    // command is done with, and the answer's line shows when it comes.
    void dns_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");
        QTest::newRow("name") << QStringLiteral("localhost") << QStringLiteral("Resolved localhost to 127.0.0.1");
        // The top-level name "invalid" is reserved and never resolves, so this row needs no
        // particular network.
        QTest::newRow("unknown name") << QStringLiteral("no-such-host.invalid") << QStringLiteral("Unable to resolve no-such-host.invalid");
        // An address is accepted as a name and gives itself as the answer.
        QTest::newRow("address") << QStringLiteral("192.0.2.7") << QStringLiteral("Resolved 192.0.2.7 to 192.0.2.7");
    }

    void dns()
    {
        QFETCH(QString, name);
        QFETCH(QString, answer);
        auto s = signIn();
        QVERIFY(s);
        QSignalSpy focus(&s->lobby().controls(), &LobbyControls::focusChatInput);

        // The input is cleared at once, before the answer is there.
        QCOMPARE(s->lobby().commands().send(QStringLiteral("/dns ") + name), QString());
        // Also empties the recorded chat; otherwise the wait below would end on this line instead
        // of on the answer.
        QCOMPARE(s->takeShown(), QStringList{QStringLiteral("Purple|Trying to resolve ") + name});
        QVERIFY(!focus.isEmpty());

        // Keeps the event loop running, which the later answer needs, and gives a slow look-up up
        // to 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return !s->harness.chat.isEmpty(); }, 20000));
        QCOMPARE(s->takeShown(), QStringList{QStringLiteral("Purple|") + answer});
        // The look-up does not go through the IRC server, so no line was sent for it.
        QCOMPARE(s->takeSent(), QStringList());
    }

    void clearEmptiesTheHistory_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("clear") << QStringLiteral("/clear");
        QTest::newRow("cls") << QStringLiteral("/CLS");
    }

    void clearEmptiesTheHistory()
    {
        QFETCH(QString, input);
        auto s = signIn();
        QVERIFY(s);
        // The history's emptying is seen through its signal, which has to come exactly once.
        QSignalSpy cleared(&s->lobby().chat(), &ChatLog::cleared);
        QCOMPARE(s->lobby().commands().send(input), QString());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(s->takeSent(), QStringList());
    }

    // An empty user status means normal and "A" means away; the roster row shows them as "-" and
    // "away". A change sends one notice to the channel, SA for away and S for normal, and updates
    // both places. Any other status, or an own nick without a roster row, leaves everything as it
    // was.
    void awayAndBack_data()
    {
        QTest::addColumn<QString>("userStatus");
        QTest::addColumn<bool>("ownRow");
        QTest::addColumn<QString>("rowStatus");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("rowStatusAfter");
        QTest::addColumn<QString>("userStatusAfter");

        const QString a = QStringLiteral("A");
        const QString away = QStringLiteral("away");
        const QString dash = QStringLiteral("-");
        const QStringList sa{QStringLiteral("NOTICE #gta2lb :SA")};
        const QStringList s{QStringLiteral("NOTICE #gta2lb :S")};
        QTest::newRow("away") << QString() << true << dash << QStringLiteral("/away") << sa << away << a;
        // A second /away works as a switch: it gives the same result as /back in the next row.
        QTest::newRow("Away again: normal") << a << true << away << QStringLiteral("/Away") << s << dash << QString();
        QTest::newRow("back") << a << true << away << QStringLiteral("/back") << s << dash << QString();
        // Already normal, so the channel gets no needless notice.
        QTest::newRow("back when normal") << QString() << true << dash << QStringLiteral("/back") << QStringList() << dash << QString();
        // The statuses "2" and "hosting" take precedence over away: the command is accepted and
        // the input cleared, but nothing changes.
        QTest::newRow("away while GTA2 runs")
            << QStringLiteral("2") << true << QStringLiteral("GTA2") << QStringLiteral("/away") << QStringList() << QStringLiteral("GTA2")
            << QStringLiteral("2");
        QTest::newRow("away while hosting")
            << QStringLiteral("hosting") << true << dash << QStringLiteral("/away") << QStringList() << dash << QStringLiteral("hosting");
        QTest::newRow("away without own row") << QString() << false << dash << QStringLiteral("/away") << QStringList() << dash << QString();
        // Even the user status stays "A", because without an own row the command stops before
        // changing anything.
        QTest::newRow("back without own row") << a << false << away << QStringLiteral("/back") << QStringList() << away << a;
    }

    void awayAndBack()
    {
        QFETCH(QString, userStatus);
        QFETCH(bool, ownRow);
        QFETCH(QString, rowStatus);
        QFETCH(QString, input);
        QFETCH(QStringList, sent);
        QFETCH(QString, rowStatusAfter);
        QFETCH(QString, userStatusAfter);

        auto s = signIn();
        QVERIFY(s);
        Roster &roster = s->lobby().roster();
        roster.setStatus(QStringLiteral("Tester"), rowStatus);
        // No roster row belongs to Ghost, so the lobby finds none of its own, while Tester's row
        // stays and can be checked for being untouched.
        if (!ownRow)
            s->session().setCurrentNick(QStringLiteral("Ghost"));
        s->session().setUserStatus(userStatus);

        QCOMPARE(s->lobby().commands().send(input), QString());

        QCOMPARE(s->takeSent(), sent);
        // Looked up by the sign-in name, not the current nick, so it also works in the rows that
        // switch to Ghost.
        QCOMPARE(roster.entry(QStringLiteral("Tester"))->status, rowStatusAfter);
        QCOMPARE(s->session().userStatus(), userStatusAfter);
        // Neither command writes to the chat, whether it took effect or not.
        QCOMPARE(s->takeShown(), QStringList());
    }

    void quitSignsOutForGood_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("sent");
        // The colon is sent even without a message.
        QTest::newRow("quit alone") << QStringLiteral("/quit") << QStringLiteral("QUIT :");
        QTest::newRow("exit with message") << QStringLiteral("/exit Bye all") << QStringLiteral("QUIT :Bye all");
        // Of the 300 letters 255 are sent; the limit counts the message alone, without the command
        // in front of it.
        QTest::newRow("message cut at 255")
            << QStringLiteral("/QUIT ") + QString(300, QLatin1Char('a')) << QStringLiteral("QUIT :") + QString(255, QLatin1Char('a'));
    }

    void quitSignsOutForGood()
    {
        QFETCH(QString, input);
        QFETCH(QString, sent);

        auto s = signIn();
        QVERIFY(s);
        // Reconnecting is switched on, so the quiet further down is due to /quit and not to the
        // setting.
        s->lobby().settings().record().reconnect = 1;
        IrcSession &session = s->session();
        // Gives the rotation at the end a second server to move to; with only one, an index of 0
        // would prove nothing.
        session.setServer(1, QStringLiteral("127.0.0.1 (second)"));

        QCOMPARE(s->lobby().commands().send(input), QString());

        QCOMPARE(s->takeSent(), QStringList{sent});
        LobbyControls &controls = s->lobby().controls();
        // The controls are back in the signed-out state at once, before the server has closed the
        // link.
        QVERIFY(controls.signInEnabled());
        QVERIFY(!controls.signOutEnabled());
        QVERIFY(!controls.chatInputEnabled());
        QVERIFY(!session.isLoginComplete());
        QCOMPARE(s->takeShown(), QStringList());

        // The server closes the link: the monitor stays quiet and nothing reconnects.
        s->server.closeClient();
        // The close arrives through the event loop, so this waits for it; ticking earlier would
        // test a link that is still up.
        QTRY_VERIFY(session.socketState() != IrcSession::SocketState::Connected);
        // Several ticks, so that a reconnect or a message that does not come with the first one is
        // caught too.
        for (int i = 0; i < 3; ++i)
            s->lobby().status().tick();
        QCOMPARE(s->takeShown(), QStringList());
        // A reconnect attempt would have moved the socket out of this state.
        QCOMPARE(session.socketState(), IrcSession::SocketState::Closing);

        // The first rotation after /quit keeps the server.
        session.nextServer();
        // Server 1 is set, so a normal rotation could have moved there.
        QCOMPARE(session.serverIndex(), qint16(0));
        QCOMPARE(s->takeShown(), QStringList());
    }

    // Uses the bare harness without a server. No sign-in sets the nick here, so the test does it
    // to get the "<Tester>" prefix.
    void chatWhileSignedOutIsStillShown()
    {
        LobbyHarness harness;
        Lobby &lobby = harness.create();
        lobby.session().setCurrentNick(QStringLiteral("Tester"));

        // The input is cleared although the message did not go out.
        QCOMPARE(lobby.commands().send(QStringLiteral("hello")), QString());

        // The warning comes first because sending is tried before the line is shown. The extra
        // parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(harness.chatTexts(), (QStringList{QStringLiteral("Unable to send data.  Not connected?"), QStringLiteral("<Tester> hello")}));
    }
};

// No GUI is needed: the input and the focus are checked through return values and signals, not
// widgets.
QTEST_GUILESS_MAIN(TestChatCommands)
#include "tst_chat_commands.moc"
