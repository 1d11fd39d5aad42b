// The one-second status monitor: the games-list lock, the GTA2 watch (with a scripted process check)
// and the socket watch against a line server that closes the link or goes away.

#include "line_in_source.h"
#include "common/duration.h"
#include "common/lobby_error.h"
#include "core/lobby.h"
#include "irc/chat_log.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"
#include "signed_in_lobby.h"

#include <QElapsedTimer>
#include <QTest>
#include <limits>

namespace {

// A lobby on a line server with a scripted process check.
struct Fixture : SignedInLobby {
    // Short cuts to the two things the tests look at most: the monitor whose tick() they drive,
    // and the status shown for the player's own roster entry, "Tester".
    StatusMonitor &monitor() { return lobby().status(); }
    QString ownStatus() { return lobby().roster().entry(QStringLiteral("Tester"))->status; }
};

} // namespace

// Most tests call tick() by hand, so one call stands for one second and the results do not hang on
// timing. takeShown() and takeSent() hand over what has gathered since the last call, so an empty
// list after a tick means that this tick said nothing.
class TestStatusMonitor : public QObject {
    Q_OBJECT

private slots:
    void formatDuration_data()
    {
        // Each row gives a number of seconds, a style and the exact text. 200000 seconds, for
        // instance, are 2 days (172800), 7 hours (25200), 33 minutes (1980) and 20 seconds.
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("text");

        QTest::newRow("hour, plural minutes and seconds") << qint64(3725) << 2 << QStringLiteral("1hr 02mins 05secs");
        // The singular "sec " ends in a space, which belongs to the expected text and takes the
        // place of the plural's "s".
        QTest::newRow("singular minute and second") << qint64(61) << 2 << QStringLiteral("0hrs 01min 01sec ");
        QTest::newRow("one day") << qint64(90061) << 2 << QStringLiteral("1 day 1hr 01min 01sec ");
        QTest::newRow("days") << qint64(200000) << 2 << QStringLiteral("2 days, 7hrs 33mins 20secs");
        QTest::newRow("zero") << qint64(0) << 2 << QStringLiteral("0hrs 00mins 00secs");
        QTest::newRow("clock style") << qint64(3725) << 1 << QStringLiteral("1:02:05");
        // The clock style puts a comma after "1 day", while style 2 has none there; both have one
        // after "2 days".
        QTest::newRow("clock style, one day") << qint64(90061) << 1 << QStringLiteral("1 day, 1:01:01");
        QTest::newRow("clock style, days") << qint64(200000) << 1 << QStringLiteral("2 days, 7:33:20");
        QTest::newRow("short style") << qint64(3725) << 0 << QStringLiteral("1h 02m 05s");
        // Style 7 has to give the same short form as style 0.
        QTest::newRow("short style, days") << qint64(200000) << 7 << QStringLiteral("2d 7h 33m 20s");
    }

    void formatDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, style);
        QFETCH(QString, text);
        QCOMPARE(durationText(seconds, style), text);
    }

    void gamesListLockLastsOneToTwoTicks()
    {
        Fixture f;
        LobbyControls &controls = f.lobby().controls();
        StatusMonitor &monitor = f.monitor();
        monitor.lockGamesList();

        // The first tick after the lock only disables the list; the second gives it back. As the
        // lock can be asked for at any moment between two ticks, it lasts between one and two
        // seconds.
        monitor.tick();
        QVERIFY(!controls.gamesListEnabled());
        QVERIFY(monitor.isGamesListLocked());

        monitor.tick();
        QVERIFY(controls.gamesListEnabled());
        QVERIFY(!monitor.isGamesListLocked());
        QCOMPARE(monitor.gamesListLockTicks(), 0);

        // Without a lock a further tick leaves the list enabled, and the whole sequence writes
        // nothing to the chat.
        monitor.tick();
        QVERIFY(controls.gamesListEnabled());
        QVERIFY(f.harness.chat.isEmpty());
    }

    void timerReleasesTheLockOnItsOwn()
    {
        Fixture f;
        LobbyControls &controls = f.lobby().controls();
        f.monitor().lockGamesList();
        f.monitor().start();
        // The list is enabled to begin with, so the test must first see it disabled; otherwise the
        // second wait would pass at once without the timer having done anything.
        QTRY_VERIFY_WITH_TIMEOUT(!controls.gamesListEnabled(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(controls.gamesListEnabled(), 3000);
        QVERIFY(!f.monitor().isGamesListLocked());
    }

    void gta2IsWatchedOnlyAfterLogin()
    {
        Fixture f;
        // GTA2 is already running before the login, yet the process check must not even be asked
        // until the login is complete.
        f.gta2->running = true;
        f.monitor().tick();
        QVERIFY(f.gta2->asked.isEmpty());

        QVERIFY(f.signIn());
        f.monitor().tick();
        QCOMPARE(f.gta2->asked, QStringList{QStringLiteral("gta2.exe")});
    }

    void gta2RunThenEnds()
    {
        Fixture f;
        QVERIFY(f.signIn());
        LobbyControls &controls = f.lobby().controls();
        IrcSession &session = f.session();
        f.gta2->running = true;

        f.monitor().tick();
        // The first tick that finds GTA2 changes four things together: the notice to the channel,
        // the roster entry, the session's own status and the version choice, which stays disabled
        // while the game runs.
        QCOMPARE(f.takeSent(), QStringList{QStringLiteral("NOTICE #gta2lb :S2")});
        QCOMPARE(f.ownStatus(), QStringLiteral("GTA2"));
        QCOMPARE(session.userStatus(), QStringLiteral("2"));
        QVERIFY(!controls.gta2VersionChoiceEnabled());

        f.monitor().tick();
        QCOMPARE(f.takeSent(), QStringList()); // announced once
        // The run time is counted in ticks that found GTA2 running, not read from a clock: two
        // ticks make 2.
        QCOMPARE(f.monitor().gta2RunSeconds(), 2);

        // The next tick brings 3724 to 3725, which is 1 hour, 2 minutes and 5 seconds. The tick
        // that finds GTA2 gone adds nothing more.
        f.monitor().setGta2RunSecondsForTest(3724);
        f.monitor().tick();
        f.gta2->running = false;
        // Disabled by hand, so that the check below proves that the end of GTA2 enables it again.
        controls.setCreateGameEnabled(false);
        f.monitor().tick();

        QCOMPARE(f.takeShown(), QStringList{QStringLiteral("Olive|GTA2.exe was running for 1hr 02mins 05secs")});
        QCOMPARE(f.takeSent(), QStringList{QStringLiteral("NOTICE #gta2lb :S")});
        QCOMPARE(f.ownStatus(), QStringLiteral("-"));
        QCOMPARE(session.userStatus(), QString());
        QCOMPARE(f.monitor().gta2RunSeconds(), 0);
        QVERIFY(controls.gta2VersionChoiceEnabled());
        QVERIFY(controls.createGameEnabled());

        // The end is reported once: with the count back at 0, the next tick has nothing to tell.
        f.monitor().tick();
        QCOMPARE(f.takeShown(), QStringList());
        QCOMPARE(f.takeSent(), QStringList());
    }

    void awayGivesWayToGta2()
    {
        Fixture f;
        QVERIFY(f.signIn());
        // The session's status and the roster entry are separate, so being away is set in both,
        // and both the notice and the roster must then change to GTA2.
        f.session().setUserStatus(QStringLiteral("A"));
        f.lobby().roster().setStatus(QStringLiteral("Tester"), QStringLiteral("away"));
        f.gta2->running = true;
        f.monitor().tick();
        QCOMPARE(f.takeSent(), QStringList{QStringLiteral("NOTICE #gta2lb :S2")});
        QCOMPARE(f.ownStatus(), QStringLiteral("GTA2"));
    }

    void endOfGta2EndsTheHostedGame()
    {
        Fixture f;
        QVERIFY(f.signIn());
        IrcSession &session = f.session();
        session.setUserStatus(QStringLiteral("hosting"));
        HostedGame game;
        game.setGameAnnounced(true);
        f.lobby().protocol().setHostedGame(game);
        f.gta2->running = true;

        // Unlike "A" in the test above, the status "hosting" is kept when GTA2 starts, and no S2
        // notice goes out.
        f.monitor().tick();
        QCOMPARE(session.userStatus(), QStringLiteral("hosting"));
        QVERIFY(!f.takeSent().contains(QStringLiteral("NOTICE #gta2lb :S2")));

        // GTA2 ending clears the hosting status and the announced game as well. One tick saw it
        // running, hence "01sec " in the singular.
        f.gta2->running = false;
        f.monitor().tick();
        QCOMPARE(session.userStatus(), QString());
        QVERIFY(!f.lobby().protocol().hostedGame().gameAnnounced());
        QCOMPARE(f.takeShown(), QStringList{QStringLiteral("Olive|GTA2.exe was running for 0hrs 00mins 01sec ")});
    }

    void sixtyEightYearsWrapAround()
    {
        Fixture f;
        // The GTA2 watch needs a completed login; it is marked by hand here, with no sign-in to
        // the line server.
        f.session().markLoginComplete();
        f.session().setManualSignOut(true);
        f.gta2->running = true;
        // One below the largest qint32, so the next tick is the one that reaches the limit. The
        // count then starts again at 1 instead of overflowing, and the player is told in a dialog.
        f.monitor().setGta2RunSecondsForTest(std::numeric_limits<qint32>::max() - 1);

        f.monitor().tick();

        QCOMPARE(f.monitor().gta2RunSeconds(), 1);
        QCOMPARE(f.harness.prompter.asked, QStringList{QStringLiteral("inform: How the hell did you run GTA2 for more than 68 years!")});
    }

    void failingTickIsReportedAndTheNextStartsAfresh()
    {
        Fixture f;
        QVERIFY(f.signIn());
        f.gta2->fail = true;

        f.monitor().tick();
        // The process check gave up: its failure names the line that raised it.
        const int failedAt = sourceLine(QStringLiteral("tests/harness/fake_process_check.h"), QStringLiteral("throw LobbyError"));
        // The line number is looked up in the header's source, so the expected text stays right
        // when the throw moves.
        const QString text = QStringLiteral("Network status timer error: Line ") + QString::number(failedAt) + QStringLiteral(" process list unreadable");
        QCOMPARE(f.takeShown(), QStringList{QStringLiteral("Black|") + text});
        // The text shown in the chat also goes to GTA2LBBOT as a private message.
        QCOMPARE(f.takeSent(), QStringList{QStringLiteral("PRIVMSG GTA2LBBOT : ") + text});

        // The error did not leave tick(), and nothing of it lingers: the next tick is silent.
        f.gta2->fail = false;
        f.monitor().tick();
        QCOMPARE(f.takeShown(), QStringList());
        QCOMPARE(f.takeSent(), QStringList());
    }

    void serverClosesTheLink_data()
    {
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("reconnect off") << false;
        QTest::newRow("reconnect on") << true;
    }

    void serverClosesTheLink()
    {
        QFETCH(bool, reconnect);
        Fixture f;
        QVERIFY(f.signIn());
        f.lobby().settings().record().reconnect = reconnect ? 1 : 0;
        IrcSession &session = f.session();
        LobbyControls &controls = f.lobby().controls();
        f.monitor().tick();
        QCOMPARE(f.takeShown(), QStringList()); // the connected state is never reported

        f.server.closeClient();
        // The server's close reaches the session through the event loop, so the test has to wait
        // for the state before it ticks.
        QTRY_COMPARE(session.socketState(), IrcSession::SocketState::Closing);
        f.monitor().tick();
        QCOMPARE(f.takeShown(), QStringList{QStringLiteral("Purple|* Closing *")});
        QVERIFY(!controls.signOutEnabled());

        // The closed link takes two ticks: the first reports the closing, the second the
        // disconnection, and that one also starts the reconnect if the setting is on.
        f.monitor().tick();
        QStringList expected;
        // The reconnect's lines come before "* Disconnected *", because the tick starts the new
        // attempt before it shows the state it found.
        if (reconnect)
            expected << QStringLiteral("Purple|Connecting to server: 127.0.0.1 (test) port %1").arg(f.server.port())
                     << QStringLiteral("Purple|* Reconnecting... *");
        expected << QStringLiteral("Purple|* Disconnected *");
        QCOMPARE(f.takeShown(), expected);
        QVERIFY(!session.isLoginComplete());
        QVERIFY(!controls.chatInputEnabled());

        // The lobby must sign in again by itself, up to sending the nickname; without the setting
        // it only offers the sign-in button and stays quiet.
        if (reconnect) {
            QVERIFY(f.server.waitForClient());
            QVERIFY(!f.server.waitForLine(QRegularExpression(QStringLiteral("^NICK Tester$"))).isNull());
            QVERIFY(!controls.signInEnabled());
        } else {
            QVERIFY(controls.signInEnabled());
            f.monitor().tick();
            f.monitor().tick();
            QCOMPARE(f.takeShown(), QStringList());
        }
    }

    void refusedReconnectRotatesTheServer()
    {
        Fixture f;
        QVERIFY(f.signIn());
        f.lobby().settings().record().reconnect = 1;
        IrcSession &session = f.session();
        session.setServer(1, QStringLiteral("127.0.0.1 (second)"));
        const QString port = QString::number(f.server.port());
        // With the listener gone before the link closes, the reconnect finds nobody on the port
        // and is refused.
        f.server.stopListening();
        f.server.closeClient();
        QTRY_COMPARE(session.socketState(), IrcSession::SocketState::Closing);
        f.monitor().tick(); // closes
        f.monitor().tick(); // reconnects into a refusal
        QTRY_COMPARE(session.socketState(), IrcSession::SocketState::Error);
        // Drops the lines of the first two ticks, so that only those of the tick in the error
        // state are compared.
        f.takeShown();

        f.monitor().tick();

        // The first reconnect went at once; the next waits, and its lines share one status line.
        QCOMPARE(f.takeShown(), (QStringList{
                                    QStringLiteral("Purple|Server changed to: 127.0.0.1 (second)"),
                                    QStringLiteral("Purple|* Reconnecting in 2 s (attempt 2) *"),
                                    QStringLiteral("Purple|* Socket Error.  The server could be down or the host may not be resolving. *"),
                                }));
        QCOMPARE(f.lobby().chat().history().constLast().text,
                 QStringLiteral("* Socket Error.  The server could be down or the host may not be resolving. *"));
        // The failure moved the lobby from server 0 to server 1. It does not count as a sign-out
        // by the user, so the next attempt stays scheduled.
        QCOMPARE(session.serverIndex(), qint16(1));
        QVERIFY(!session.isManualSignOut());
        QVERIFY(session.isReconnectScheduled());
    }

    // A server that stays down: attempts at growing intervals up to the cap, the chat growing by no
    // more than one line, and the firewall hint never shown for a server the lobby had reached.
    void serverStaysDownBacksOff()
    {
        Fixture f;
        QVERIFY(f.signIn());
        f.lobby().settings().record().reconnect = 1;
        IrcSession &session = f.session();
        // The first delay is 100 ms and the longest 400 ms, short enough to see the cap within the
        // test.
        session.setReconnectDelays(100, 400);
        f.server.stopListening();
        f.server.closeClient();
        QTRY_COMPARE(session.socketState(), IrcSession::SocketState::Closing);
        f.lobby().status().start();
        const qsizetype before = f.lobby().chat().history().size();

        // Attempts are timed by their "Connecting to server" line. Both signals are needed: the
        // first attempt appends its line, while later ones rewrite the last line.
        QList<qint64> attemptsAt;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&f.lobby().chat(), &ChatLog::lineAppended, &f.lobby().chat(), [&](const QString &line) {
            if (line.startsWith(QLatin1String("Connecting to server")))
                attemptsAt << clock.elapsed();
        });
        QObject::connect(&f.lobby().chat(), &ChatLog::lastLineReplaced, &f.lobby().chat(), [&](const QString &line) {
            if (line.startsWith(QLatin1String("Connecting to server")))
                attemptsAt << clock.elapsed();
        });
        QTRY_VERIFY_WITH_TIMEOUT(attemptsAt.size() >= 6, 15000);

        // Status ticks come once a second, so an attempt may wait up to a tick longer than its delay.
        const QList<qint64> delays{100, 200, 400, 400};
        // The gaps run from the second attempt to the sixth, which is why six are awaited. Only a
        // lower bound is checked, with a tenth of slack: a 400 ms delay must give at least 360 ms.
        for (int i = 0; i < delays.size(); ++i) {
            const qint64 gap = attemptsAt.at(i + 2) - attemptsAt.at(i + 1);
            QVERIFY2(gap >= delays.at(i) * 9 / 10, qPrintable(QString::number(gap)));
        }
        const QStringList texts = f.harness.chatTexts();
        QVERIFY(!texts.contains(QStringLiteral("Connection is forcefully rejected - Make sure Anywhere Lobby is allowed in your application firewall")));
        QCOMPARE(texts.count(QStringLiteral("* Reconnecting... *")), 1);
        // "Closing", the first attempt's "Connecting" and "Reconnecting...", then one line that every
        // later attempt rewrites.
        QCOMPARE(f.lobby().chat().history().size() - before, qsizetype(4));
    }

    // Refusals from a server reached before mean it is down; one never reached may be behind a
    // firewall: the hint comes once, however often the attempts fail.
    void firewallHintOnlyForAServerNeverReached()
    {
        Fixture f;
        QVERIFY(f.signIn());
        f.lobby().settings().record().reconnect = 1;
        IrcSession &session = f.session();
        // Server 0 was reached at sign-in, while this one never is, so the attempts switch between
        // a known server and an unknown one.
        session.setServer(1, QStringLiteral("127.0.0.2 (never reached)"));
        session.setReconnectDelays(50, 50);
        f.server.stopListening();
        f.server.closeClient();
        f.lobby().status().start();
        QTRY_VERIFY_WITH_TIMEOUT(f.harness.chatTexts().filter(QStringLiteral("(attempt 5)")).size() == 1, 15000);
        // When attempt 5 is announced, attempts 1 and 3 went to the first server and 2 and 4 to
        // this one. Both of those were refused, yet the hint appears once.
        QCOMPARE(f.harness.chatTexts().filter(QStringLiteral("Connecting to server: 127.0.0.2")).size(), 2);
        QCOMPARE(f.harness.chatTexts().count(
                     QStringLiteral("Connection is forcefully rejected - Make sure Anywhere Lobby is allowed in your application firewall")), 1);
    }

    void signedOutByTheUserNothingIsWatched()
    {
        Fixture f;
        QVERIFY(f.signIn());
        // Reconnect is on, so only the user's own sign-out can keep the lobby from connecting
        // again.
        f.lobby().settings().record().reconnect = 1;
        f.session().signOut();
        f.harness.chat.clear();

        // Three ticks are one more than a link closed by the server needs to start its reconnect.
        for (int i = 0; i < 3; ++i)
            f.monitor().tick();

        QCOMPARE(f.takeShown(), QStringList());
        QVERIFY(f.lobby().controls().signInEnabled());
        QVERIFY(!f.lobby().controls().signOutEnabled()); // no sign-in started
    }
};

// A core application is enough: the tests need an event loop for timers and sockets, but no
// display.
QTEST_GUILESS_MAIN(TestStatusMonitor)
#include "tst_status_monitor.moc"
