// The one writer of the controls: a run of module events in, the usable controls and the chat
// input's focus requests out. Rows that end the same way after different orders show that a later
// event wins over an earlier one.

#include "common/lobby_controls.h"
#include "core/control_states.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Turns the event names used in the rows into calls on a ControlStates. Members without arguments
// are stored directly, as std::function calls them on the object it is given. Those with an
// argument are wrapped in a lambda, which is why socketClosed has two names, one for each value of
// its flag.
const QHash<QString, std::function<void(ControlStates &)>> &events()
{
    // The table is built on the first call and lives until the program ends, so returning a
    // reference to it is fine.
    static const QHash<QString, std::function<void(ControlStates &)>> table{
        {u"startUp"_s, [](ControlStates &s) { s.startingUp(u"help.example"_s); }},
        {u"signInStarted"_s, &ControlStates::signInStarted},
        {u"signInAbandoned"_s, &ControlStates::signInAbandoned},
        {u"connecting"_s, &ControlStates::connecting},
        {u"signedOut"_s, &ControlStates::signedOut},
        {u"namesListed"_s, &ControlStates::namesListed},
        {u"loginCompleted"_s, &ControlStates::loginCompleted},
        {u"channelJoined"_s, &ControlStates::channelJoined},
        {u"gamesListLocked"_s, &ControlStates::gamesListLocked},
        {u"gamesListUnlocked"_s, &ControlStates::gamesListUnlocked},
        {u"gta2Running"_s, &ControlStates::gta2Running},
        {u"gta2NotRunning"_s, &ControlStates::gta2NotRunning},
        {u"socketClosedPending"_s, [](ControlStates &s) { s.socketClosed(true); }},
        {u"socketClosedIdle"_s, [](ControlStates &s) { s.socketClosed(false); }},
        {u"socketClosing"_s, &ControlStates::socketClosing},
        {u"socketFailed"_s, &ControlStates::socketFailed},
        {u"hostRefused"_s, &ControlStates::hostRefused},
        {u"joinStarting"_s, &ControlStates::joinStarting},
        {u"joinFailed"_s, &ControlStates::joinFailed},
        {u"waitingForHamachi"_s, &ControlStates::waitingForHamachi},
        {u"hamachiWaitEnded"_s, &ControlStates::hamachiWaitEnded},
        {u"hostedGameAnnouncing"_s, &ControlStates::hostedGameAnnouncing},
        {u"hostedGameWithdrawing"_s, &ControlStates::hostedGameWithdrawing},
        {u"chatInputCleared"_s, &ControlStates::chatInputCleared},
        {u"nextMessageStarted"_s, &ControlStates::nextMessageStarted},
    };
    return table;
}

// Gives the names of the enabled controls, joined with single blanks in the fixed order of the
// calls below. The rows must list their controls in this same order, as the result is compared as
// one string.
QString usable(const LobbyControls &c)
{
    QStringList on;
    const auto add = [&on](bool enabled, const QString &name) {
        if (enabled)
            on << name;
    };
    add(c.signInEnabled(), u"signIn"_s);
    add(c.signOutEnabled(), u"signOut"_s);
    add(c.createGameEnabled(), u"createGame"_s);
    add(c.sendEnabled(), u"send"_s);
    add(c.chatInputEnabled(), u"chatInput"_s);
    add(c.gamesListEnabled(), u"gamesList"_s);
    add(c.gta2VersionChoiceEnabled(), u"versionChoice"_s);
    return on.join(u' ');
}

} // namespace

class TestControlStates : public QObject {
    Q_OBJECT

private slots:
    // A row is a run of event names split by single blanks, the controls usable after the last of
    // them, and the number of focus requests during the whole run.
    void eventsSetControls_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("usable");
        QTest::addColumn<int>("focusRequests");

        // This run already asks for the focus once, at loginCompleted, so the rows built on it
        // start counting from 1.
        const QString signedIn = u"startUp signInStarted connecting namesListed loginCompleted"_s;
        const QString signedInUsable = u"signOut createGame send chatInput gamesList versionChoice"_s;
        QTest::newRow("start-up") << u"startUp"_s << u"signIn gamesList versionChoice"_s << 0;
        QTest::newRow("sign-in under way") << u"startUp signInStarted connecting"_s << u"signOut gamesList versionChoice"_s << 0;
        QTest::newRow("sign-in stops before connecting") << u"startUp signInStarted signInAbandoned"_s << u"signIn gamesList versionChoice"_s
                                                         << 0;
        QTest::newRow("signed in") << signedIn << signedInUsable << 1;
        // Ending with channelJoined instead of loginCompleted gives the same controls and the same
        // single focus request.
        QTest::newRow("joined with a topic") << u"startUp signInStarted connecting namesListed channelJoined"_s << signedInUsable << 1;
        QTest::newRow("GTA2 runs") << signedIn + u" gta2Running"_s << u"signOut createGame send chatInput gamesList"_s << 1;
        // The withdrawal comes last here, so createGame stays off. The next row has gta2NotRunning
        // after the withdrawal, and there createGame is usable again.
        QTest::newRow("GTA2 ends while hosting")
            << signedIn + u" hostedGameAnnouncing gta2Running gta2NotRunning hostedGameWithdrawing"_s
            << u"signOut send chatInput gamesList versionChoice"_s << 1;
        QTest::newRow("GTA2 not running after a withdrawal") << signedIn + u" hostedGameWithdrawing gta2NotRunning"_s << signedInUsable << 1;
        QTest::newRow("a join launch starts GTA2") << signedIn + u" joinStarting"_s << u"signOut send chatInput gamesList versionChoice"_s << 1;
        QTest::newRow("a join launch fails") << signedIn + u" joinStarting joinFailed"_s << signedInUsable << 1;
        QTest::newRow("a host launch finds GTA2 running") << signedIn + u" hostedGameWithdrawing hostRefused"_s << signedInUsable << 1;
        // The sign-out must not release the lock: gamesList stays off until gamesListUnlocked
        // arrives, as the next row shows.
        QTest::newRow("sign-out while the games list is locked") << signedIn + u" gamesListLocked signedOut"_s << u"signIn versionChoice"_s << 1;
        QTest::newRow("the lock lets go after the sign-out") << signedIn + u" gamesListLocked signedOut gamesListUnlocked"_s
                                                             << u"signIn gamesList versionChoice"_s << 1;
        QTest::newRow("waiting for Hamachi") << signedIn + u" waitingForHamachi"_s << u"signOut createGame send chatInput versionChoice"_s << 1;
        QTest::newRow("Hamachi is up") << signedIn + u" waitingForHamachi hamachiWaitEnded"_s << signedInUsable << 1;
        // While the link closes neither signIn nor signOut is usable, though the chat controls
        // still are.
        QTest::newRow("the server closes the link") << signedIn + u" socketClosing"_s << u"createGame send chatInput gamesList versionChoice"_s
                                                    << 1;
        // With the flag true signIn stays off. The next row differs only in the flag, false, and
        // gets signIn back.
        QTest::newRow("a closed link while a sign-in waits") << u"startUp signInStarted socketClosedPending"_s << u"gamesList versionChoice"_s
                                                             << 0;
        QTest::newRow("a closed link, no sign-in under way") << u"startUp signInStarted socketClosedIdle"_s
                                                             << u"signIn gamesList versionChoice"_s << 0;
        // Both signIn and signOut are usable after a failure.
        QTest::newRow("the link fails") << u"startUp signInStarted connecting socketFailed"_s << u"signIn signOut gamesList versionChoice"_s << 0;
        // One request comes from the login and one from the cleared input, which makes 2.
        QTest::newRow("a sent line while signed in") << signedIn + u" chatInputCleared"_s << signedInUsable << 2;
        // The cleared input asks for no focus once signed out, so the count stays at the login's
        // 1.
        QTest::newRow("a sent line after the sign-out") << signedIn + u" signedOut chatInputCleared"_s << u"signIn gamesList versionChoice"_s
                                                        << 1;
        // Here the request comes even though chatInput is not among the usable controls.
        QTest::newRow("the next private message") << u"startUp nextMessageStarted"_s << u"signIn gamesList versionChoice"_s << 1;
    }

    void eventsSetControls()
    {
        QFETCH(QString, events);
        QFETCH(QString, usable);
        QFETCH(int, focusRequests);

        // Each row starts with fresh objects. The controls are declared first, so they outlive the
        // ControlStates that works on them.
        LobbyControls controls;
        ControlStates states(controls);
        // The spy has to be in place before the first event, or early focus requests would go
        // uncounted.
        QSignalSpy focus(&controls, &LobbyControls::focusChatInput);
        for (const QString &event : events.split(u' ')) {
            // An unknown name would give an empty std::function, and calling that throws. The
            // check stops first and prints the name. The :: is needed because QFETCH made a local
            // variable called events.
            QVERIFY2(::events().contains(event), qPrintable(event));
            ::events().value(event)(states);
        }
        QCOMPARE(::usable(controls), usable);
        QCOMPARE(focus.count(), focusRequests);
    }
};

QTEST_GUILESS_MAIN(TestControlStates)
#include "tst_control_states.moc"
