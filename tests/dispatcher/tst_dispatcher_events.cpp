// The dispatcher on its own, built from the IRC layer without a lobby: which server lines become
// which of its events for the game directory, in order, and which stay inside the IRC session.
#include "common/country_table.h"
#include "common/local_player.h"
#include "irc/chat_log.h"
#include "irc/dispatcher.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "settings/lobby_settings_store.h"
#include "settings/memory_registry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The IRC layer of one signed-in user called Tester, and every event its dispatcher announces.
struct IrcLayer {
    // Members are built in declaration order and destroyed in reverse. The folder therefore comes
    // first: settings is built from its path, and the folder must outlast everything that uses it.
    // The dispatcher comes after the five objects handed to it.
    QTemporaryDir folder;
    LobbySettingsStore settings{folder.path(), nullptr, std::make_unique<MemoryRegistry>(), DataProtector::createDefault(folder.path()), {}};
    LocalPlayer player;
    ChatLog chat;
    IrcSession session{settings, player, chat};
    CountryTable countries;
    Roster roster{countries};
    Dispatcher dispatcher{session, roster, chat, settings, player};
    // One string per recorded signal, appended as it fires, so a single list comparison checks
    // both content and order.
    QStringList events;

    // The lambdas capture this, so the layer has to stay where it was built; the test keeps it as
    // a local variable.
    IrcLayer()
    {
        // Gives the session its nick before any line is processed. The rows that name Tester as
        // joiner or as message target depend on it.
        session.resetRegistrationForTest(u"Tester"_s, u"client.example"_s);
        QObject::connect(&dispatcher, &Dispatcher::playerJoined, [this](const QString &nick) { events << u"joined "_s + nick; });
        QObject::connect(&dispatcher, &Dispatcher::playerLeft, [this](const QString &nick) { events << u"left "_s + nick; });
        QObject::connect(&dispatcher, &Dispatcher::playerRenamed,
                         [this](const QString &from, const QString &to) { events << u"renamed "_s + from + u" "_s + to; });
        // The brackets mark where the parameter text begins and ends, and show that the channel
        // and the colon are still part of it.
        QObject::connect(&dispatcher, &Dispatcher::lobbyNotice, [this](const QString &sender, const QString &host, const QString &params) {
            events << u"notice "_s + sender + u" "_s + host + u" ["_s + params + u"]"_s;
        });
        QObject::connect(&dispatcher, &Dispatcher::lobbyUserListed, [this](const QString &nick, const QString &host, const QString &code) {
            events << u"listed "_s + nick + u" "_s + host + u" "_s + code;
        });
        QObject::connect(&dispatcher, &Dispatcher::messageReceived, [this](const QString &text) { events << u"message "_s + text; });
        QObject::connect(&dispatcher, &Dispatcher::privateMessageReceived, [this] { events << u"private"_s; });
    }
};

} // namespace

class DispatcherEventsTest : public QObject {
    Q_OBJECT

private slots:
    void events_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("events");
        // An empty list means that none of the signals connected in IrcLayer fired.
        const QStringList none;
        QTest::newRow("another player joins") << u":Alice!a@10.0.0.5 JOIN :#gta2lb"_s << QStringList{u"joined Alice"_s};
        QTest::newRow("the user joins") << u":Tester!t@client.example JOIN :#gta2lb"_s << none;
        QTest::newRow("the bot joins") << u":GTA2LBBOT!b@h JOIN :#gta2lb"_s << none;
        QTest::newRow("a player parts") << u":Alice!a@h PART #gta2lb"_s << QStringList{u"left Alice"_s};
        QTest::newRow("a player quits") << u":Alice!a@h QUIT :bye"_s << QStringList{u"left Alice"_s};
        // Differs from the row above only in the nick, so the nick alone decides that nothing is
        // announced.
        QTest::newRow("a probe client quits") << u":abcd1!a@h QUIT :bye"_s << none;
        // The player who left is the second parameter, Alice, not the Op in the prefix.
        QTest::newRow("a player is kicked") << u":Op!o@h KICK #gta2lb Alice :out"_s << QStringList{u"left Alice"_s};
        QTest::newRow("a player is renamed") << u":Alice!a@h NICK :Bob"_s << QStringList{u"renamed Alice Bob"_s};
        QTest::newRow("a lobby notice") << u":Alice!a@10.0.0.5 NOTICE #gta2lb :LB0NL-N x.mmpMap/1.491/-/-/"_s
                                        << QStringList{u"notice Alice 10.0.0.5 [#gta2lb :LB0NL-N x.mmpMap/1.491/-/-/]"_s};
        QTest::newRow("NickServ's notice stays in the session") << u":NickServ!s@services NOTICE Tester :Password accepted"_s << none;
        QTest::newRow("a lobby user's WHO reply")
            << u":irc.test 352 Tester #gta2lb alice 10.0.0.5 irc.test Alice H :0 GTA2LB1491 R1 SI"_s << QStringList{u"listed Alice 10.0.0.5 SI"_s};
        QTest::newRow("another client's WHO reply") << u":irc.test 352 Tester #gta2lb bob 10.0.0.6 irc.test Bob H :0 Bob"_s << none;
        QTest::newRow("channel chat") << u":Alice!a@h PRIVMSG #gta2lb :hello"_s << QStringList{u"message hello"_s};
        // The text is announced first, then the private signal. The two rows below lack the second
        // event: one is a CTCP request, the other is addressed to Carol.
        QTest::newRow("a private message") << u":Alice!a@h PRIVMSG Tester :psst"_s << QStringList{u"message psst"_s, u"private"_s};
        QTest::newRow("a CTCP request") << u":Alice!a@h PRIVMSG Tester :\u0001VERSION\u0001"_s << QStringList{u"message \u0001VERSION\u0001"_s};
        QTest::newRow("a message to someone else") << u":Alice!a@h PRIVMSG Carol :hi"_s << QStringList{u"message hi"_s};
    }

    void events()
    {
        QFETCH(QString, line);
        // A new layer for each row, so no roster or session state carries over from an earlier
        // line.
        IrcLayer irc;
        irc.dispatcher.processCommand(line);
        // Compared straight after the call with no event loop running, so the events must be
        // emitted before processCommand returns.
        QTEST(irc.events, "events");
    }
};

QTEST_GUILESS_MAIN(DispatcherEventsTest)
#include "tst_dispatcher_events.moc"
