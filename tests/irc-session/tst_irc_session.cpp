// The IRC transport: sign-in, the exact registration lines, bytes to lines, sending, signing out and
// server rotation, against a loopback line server.

#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "line_server.h"
#include "lobby_harness.h"
#include "signed_in_lobby.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

// Each test builds its own harness, so no state passes from one to the next. Tests that need a
// live link start from connectLobby(), while those about the sign-in itself call signIn()
// directly.
class TestIrcSession : public QObject {
    Q_OBJECT

private:
    // A lobby signed in to a fresh line server, with the lines handed to the dispatcher captured.
    struct Connected {
        LobbyHarness harness;
        LineServer server;
        QStringList lines;
        IrcSession &session() { return harness.lobby().session(); }
    };

    // Returns null when the server sees no client or no USER line, so callers check the pointer
    // with QVERIFY before using it. QVERIFY itself cannot stand in here, because it leaves the
    // function with a plain return and this one returns a value.
    static std::unique_ptr<Connected> connectLobby()
    {
        auto c = std::make_unique<Connected>();
        c->harness.create(c->server.port());
        // The handler captures the raw pointer because the unique_ptr is still needed for the
        // return. The struct lives on the heap, so its address stays the same when ownership moves
        // to the caller.
        c->session().setLineHandler([raw = c.get()](const QString &line) { raw->lines << line; });
        c->session().signIn();
        // USER is the last registration line, so once it has arrived the session has nothing more
        // of its own to write and a test can begin with its own traffic.
        if (!c->server.waitForClient() || c->server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull())
            return nullptr;
        return c;
    }

private slots:
    void emptyNickPicksAPedNameAndDoesNotConnect()
    {
        LobbyHarness harness;
        LineServer server;
        Lobby &lobby = harness.create(server.port(), QString());
        lobby.session().signIn();
        // Accepts Ped0 to Ped999 without leading zeros: Ped7 and Ped120 match, Ped007 and Ped1000
        // do not.
        QVERIFY(QRegularExpression(QStringLiteral("^Ped([1-9][0-9]{0,2}|0)$")).match(lobby.session().wantedNick()).hasMatch());
        QVERIFY(lobby.controls().signInEnabled());
        // Proving that nothing happens costs the full wait, so it is kept to 300 ms.
        QVERIFY(!server.waitForClient(300));
        QVERIFY(harness.chat.isEmpty());
    }

    void missingGta2AsksForTheFolder_data()
    {
        QTest::addColumn<bool>("answerWithFolder");
        QTest::newRow("cancelled: quiet stop") << false;
        QTest::newRow("folder chosen: signs in") << true;
    }

    void missingGta2AsksForTheFolder()
    {
        QFETCH(bool, answerWithFolder);
        LobbyHarness harness;
        LineServer server;
        Lobby &lobby = harness.create(server.port());
        // The folder exists but holds nothing, so the prompt must come from the missing game files
        // and not from a bad path.
        QDir().mkpath(harness.homeFolder() + QStringLiteral("empty"));
        lobby.gta2().setFolder(harness.homeFolder() + QStringLiteral("empty"));
        if (answerWithFolder)
            harness.prompter.folderAnswers.enqueue(harness.gta2Folder());

        lobby.session().signIn();

        // Checked right after signIn() without running the event loop, so the question has to be
        // asked inside the call itself.
        QCOMPARE(harness.prompter.asked.size(), 1);
        QVERIFY(harness.prompter.asked.first().startsWith(QStringLiteral("folder: ")));
        // One comparison serves both rows: with an answer it waits up to 5000 ms for the client,
        // without one it must see no client for 300 ms.
        QCOMPARE(server.waitForClient(answerWithFolder ? 5000 : 300), answerWithFolder);
        if (!answerWithFolder) {
            QVERIFY(harness.chat.isEmpty());
            QVERIFY(lobby.controls().signInEnabled());
            lobby.session().signIn(); // the next Sign In asks again
            QCOMPARE(harness.prompter.asked.size(), 2);
        }
    }

    void registrationLines_data()
    {
        QTest::addColumn<bool>("behindRouter");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("userLine");
        // The two router rows differ in the mark before the country: "R?" behind a router, a plain
        // "?" with a public address.
        QTest::newRow("behind a router") << true << QStringLiteral("DE")
                                         << QStringLiteral("USER Tester 127.0.0.1 AnywhereLobby :GTA2LB1491 R? DE");
        QTest::newRow("public address") << false << QStringLiteral("SI")
                                        << QStringLiteral("USER Tester 127.0.0.1 AnywhereLobby :GTA2LB1491 ? SI");
        // The blank after the question mark stays even with no country to follow it, so the
        // expected line ends in a space.
        QTest::newRow("no country ends in the blank") << false << QString()
                                                      << QStringLiteral("USER Tester 127.0.0.1 AnywhereLobby :GTA2LB1491 ? ");
    }

    void registrationLines()
    {
        QFETCH(bool, behindRouter);
        QFETCH(QString, country);
        QFETCH(QString, userLine);
        LobbyHarness harness;
        LineServer server;
        Lobby &lobby = harness.create(server.port());
        // Both values go into the USER line, so they have to be set before signIn().
        lobby.player().setBehindRouter(behindRouter);
        lobby.player().setCountryCode(country);

        lobby.session().signIn();

        QVERIFY(server.waitForClient());
        QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull());
        // Comparing the whole list fixes the order as well as the text, and fails on any extra
        // line that arrived before USER. CAP LS goes first because a server that knows capability
        // negotiation then holds the registration open until the client ends it.
        QCOMPARE(server.received(), (QStringList{QStringLiteral("CAP LS 302"), QStringLiteral("NICK Tester"), userLine}));
        QCOMPARE(harness.chatTexts(), (QStringList{QStringLiteral("Connecting to server: 127.0.0.1 (test) port ") + QString::number(server.port()),
                                                   QStringLiteral("Logging in")}));
        // The buttons have already changed over although the server has not answered the
        // registration: an open link is enough to turn Sign In off and Sign Out on.
        QVERIFY(lobby.session().isTcpConnected());
        QVERIFY(!lobby.session().isSignInPending());
        QVERIFY(!lobby.controls().signInEnabled());
        QVERIFY(lobby.controls().signOutEnabled());
    }

    void bytesBecomeLines_data()
    {
        // Each chunk is sent as its own write. The lines column holds what the handler must
        // receive, without line ends and already decoded to text.
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QList<QByteArray>{"abc\r\n"} << QStringList{QStringLiteral("abc")};
        QTest::newRow("bare LF") << QList<QByteArray>{"abc\n"} << QStringList{QStringLiteral("abc")};
        QTest::newRow("CR inside a line is dropped") << QList<QByteArray>{"a\rb\n"} << QStringList{QStringLiteral("ab")};
        // The first chunk has no line end, so "PING :ab" must be held until "c" completes it. The
        // same second chunk then also delivers "x".
        QTest::newRow("line split over two events") << QList<QByteArray>{"PING :ab", "c\r\nx\n"}
                                                    << QStringList{QStringLiteral("PING :abc"), QStringLiteral("x")};
        QTest::newRow("valid UTF-8") << QList<QByteArray>{"caf\xc3\xa9\n"} << QStringList{QStringLiteral("caf\u00e9")};
        // A lone E9 byte is not valid UTF-8, so the line is read as one character per byte and
        // gives the same U+00E9 as the two-byte form in the row above.
        QTest::newRow("8-bit text reads byte per character") << QList<QByteArray>{"caf\xe9\n"} << QStringList{QStringLiteral("caf\u00e9")};
        // The length is given because a QByteArray made from a bare literal would end at the NUL
        // and hold only "a".
        QTest::newRow("NUL bytes are kept as characters") << QList<QByteArray>{QByteArray("a\0b\n", 4)}
                                                          << QStringList{QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))};
        QTest::newRow("empty lines") << QList<QByteArray>{"\n\r\n"} << QStringList{QString(), QString()};
    }

    void bytesBecomeLines()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, lines);
        auto c = connectLobby();
        QVERIFY(c);
        for (const QByteArray &chunk : chunks) {
            c->server.sendRaw(chunk);
            QTest::qWait(20); // separate read events, as the network splits them
        }
        // END marks the end of the input. The expected lines may be empty strings, which are poor
        // to wait for, whereas END shows that everything sent before it has been handled.
        c->server.sendRaw("END\n");
        QTRY_VERIFY(c->lines.contains(QStringLiteral("END")));
        // END was sent last, so it is the last entry, and removing it leaves just the lines of the
        // row.
        c->lines.removeLast();
        QCOMPARE(c->lines, lines);
    }

    void aLineLongerThanIrcAllowsIsDroppedAndTheLinkKept()
    {
        auto c = connectLobby();
        QVERIFY(c);
        // No line end follows these bytes, so the "yyy" of the next write still belongs to the
        // same line, 13 bytes over the limit in all. Only "next" may reach the handler.
        c->server.sendRaw(QByteArray(LineSplitter::kMaxLineBytes + 10, 'x'));
        c->server.sendRaw("yyy\nnext\n");
        QTRY_VERIFY(c->lines.contains(QStringLiteral("next")));
        QCOMPARE(c->lines, QStringList{QStringLiteral("next")});
        // The notice must come once per dropped line, not once per piece received.
        QCOMPARE(c->harness.chatTexts().filter(QStringLiteral("The server sent a line longer than IRC allows; it was dropped.")).size(), 1);
        QCOMPARE(c->session().socketState(), IrcSession::SocketState::Connected);
    }

    void signingOutInsideABlockDropsTheRest()
    {
        auto c = connectLobby();
        QVERIFY(c);
        // Replaces the recording handler from connectLobby() with one that signs out from within
        // the delivery of a line, while the session is still working through the received block.
        c->session().setLineHandler([&](const QString &line) {
            c->lines << line;
            if (line == QLatin1String("bye"))
                c->session().signOut();
        });
        // All three lines go out in one write, so "never" is normally already received when "bye"
        // ends the session.
        c->server.sendRaw("one\nbye\nnever\n");
        QTRY_VERIFY(c->harness.chatContains(QStringLiteral("Disconnected")));
        // Gives a wrongly kept "never" time to show up before the list is compared.
        QTest::qWait(100);
        QCOMPARE(c->lines, (QStringList{QStringLiteral("one"), QStringLiteral("bye")}));
        QVERIFY(c->server.received().contains(QStringLiteral("QUIT :signed out")));
        QVERIFY(c->session().isManualSignOut());
        QCOMPARE(c->session().socketState(), IrcSession::SocketState::Closed);
        QVERIFY(c->harness.lobby().controls().signInEnabled());
        QVERIFY(!c->harness.lobby().controls().signOutEnabled());
    }

    void sendingCannotSmuggleASecondLine()
    {
        auto c = connectLobby();
        QVERIFY(c);
        c->session().send(QStringLiteral("PRIVMSG #gta2lb :hi\r\nQUIT :gotcha"));
        QVERIFY(!c->server.waitForLine(QRegularExpression(QStringLiteral("^PRIVMSG"))).isNull());
        // CR and LF each turn into a space, hence the two blanks before QUIT. The rest of the text
        // stays part of the one PRIVMSG.
        QCOMPARE(c->server.received().last(), QStringLiteral("PRIVMSG #gta2lb :hi  QUIT :gotcha"));
    }

    void sendingWhileSignedOut()
    {
        LobbyHarness harness;
        // The lobby is created but never signed in, so send() has no link and must answer with a
        // red chat line at once.
        Lobby &lobby = harness.create();
        lobby.session().send(QStringLiteral("PRIVMSG #gta2lb :hello"));
        QCOMPARE(harness.chat.size(), 1);
        QCOMPARE(harness.chat.first().text, QStringLiteral("Unable to send data.  Not connected?"));
        QCOMPARE(harness.chat.first().colour, ChatColour::Red);
    }

    void serverRotation_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("to");
        QTest::newRow("next entry") << 8 << 3 << false << 4;
        // Entries fill slots 0 to 7, so the step from 7 meets the empty slot 8 and goes back to 0.
        // In the next row all slots up to 19 are filled and the step runs off the end of the list
        // instead.
        QTest::newRow("past the last listed entry") << 8 << 7 << false << 0;
        QTest::newRow("past slot 19") << 20 << 19 << false << 0;
        QTest::newRow("after /quit the index stays") << 8 << 3 << true << 3;
    }

    void serverRotation()
    {
        QFETCH(int, entries);
        QFETCH(int, from);
        QFETCH(bool, skip);
        QFETCH(int, to);
        LobbyHarness harness;
        IrcSession &session = harness.create().session();
        // Writes every slot and blanks those past the entry count, so no server set up by the
        // harness can take part in the rotation.
        for (int i = 0; i < IrcSession::kServerSlots; ++i)
            session.setServer(i, i < entries ? QStringLiteral("irc%1.example.net (Somewhere)").arg(i) : QString());
        session.setServerIndex(qint16(from));
        if (skip)
            session.skipNextServerRotation();

        session.nextServer();

        QCOMPARE(int(session.serverIndex()), to);
        // A skipped rotation is silent as well: neither the index nor the chat changes.
        QCOMPARE(harness.chatTexts(), skip ? QStringList{} : QStringList{QStringLiteral("Server changed to: irc%1.example.net (Somewhere)").arg(to)});
        session.nextServer(); // the skip holds for one rotation only
        // From 3 with the skip used up the index now goes to 4, and from 7 by way of 0 it goes to
        // 1. The check on entries keeps the modulo from dividing by zero.
        QCOMPARE(int(session.serverIndex()), entries ? (to + 1) % entries : 0);
    }

    void refusedConnection()
    {
        LobbyHarness harness;
        quint16 port;
        {
            // The inner scope takes a real port and gives it up again at the closing brace, so the
            // sign-in below meets a port where nobody listens.
            LineServer closed;
            port = closed.port();
        }
        Lobby &lobby = harness.create(port);
        lobby.session().signIn();
        QVERIFY(harness.waitForChat(QStringLiteral("Connection is forcefully rejected - Make sure Anywhere Lobby is allowed in your application firewall")));
        QCOMPARE(lobby.session().socketState(), IrcSession::SocketState::Error);
    }

    // A server that accepts the connection and then says nothing must not hold the lobby at "Logging
    // in": the sign-in ends in the time-out, Sign In comes back, and the next server is tried.
    void silentServerEndsInTheTimeout()
    {
        auto c = connectLobby();
        QVERIFY(c);
        Lobby &lobby = c->harness.lobby();
        // The limits are shortened only after connectLobby() has returned, so a slow connect
        // cannot use up the 200 ms. The timer ticks every 50 ms, which lets the time-out show soon
        // after the limit.
        lobby.session().setLoginTimeout(200);
        lobby.session().timeoutTimer().setInterval(50);
        QVERIFY(!lobby.controls().signInEnabled());
        QVERIFY(c->harness.waitForChat(QStringLiteral("The connection to the server timed out"), 5000));
        QVERIFY(lobby.controls().signInEnabled());
        // Only Connected is ruled out, because the session may by now be in any stage of trying
        // the next server.
        QVERIFY(lobby.session().socketState() != IrcSession::SocketState::Connected);
    }

    // A sign-in that completes keeps its link however long it lasts.
    void completedSignInOutlastsTheTimeout()
    {
        SignedInLobby f;
        // Set before signIn(), so the short limit covers the whole sign-in.
        f.session().setLoginTimeout(200);
        f.session().timeoutTimer().setInterval(50);
        QVERIFY(f.signIn());
        // The next tick sees the completed sign-in and stops the clock for good.
        QTRY_VERIFY(!f.session().timeoutTimer().isActive());
        QVERIFY(!f.harness.chatContains(QStringLiteral("The connection to the server timed out")));
        // With the timer stopped no later tick can end the link, so the state can be checked here
        // without waiting out the 200 ms.
        QCOMPARE(f.session().socketState(), IrcSession::SocketState::Connected);
    }
};

// Creates the application object whose event loop the sockets and timers need.
QTEST_MAIN(TestIrcSession)
#include "tst_irc_session.moc"
