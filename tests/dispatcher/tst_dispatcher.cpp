// The dispatcher end to end: scripted server lines go through a real socket into the lobby; the chat
// lines it shows, the lines it sends back and the state it leaves are compared with the table.
#include "chat_colour_name.h"
#include "common/country_table.h"
#include "core/lobby.h"
#include "irc/dispatcher.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "line_server.h"
#include "lobby_harness.h"
#include "protocol/lobby_protocol.h"
#include "line_in_source.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// The order matters: connectAndRun compares with >=, so a later stage includes the earlier ones.
// The tables store the value as an int and serverLines casts it back.
enum Preamble {
    Connected, // NICK and USER sent, nothing answered
    Welcomed,  // 001 answered: the nick and external host are known
    Joined,    // and the channel joined with the names Tester, Op and Alice: logged in
};

// The row for a refused channel key quotes this address, so it has to match the help site that the
// lobby under test names in its message.
const QString kHelpSite = QStringLiteral("https://anywherelobby.example.org");

// Puts the colour's name before the text, so that a single string comparison checks both. A wrong
// colour then shows in the failure message as words.
QString shown(ChatColour colour, const QString &text) { return chatColourName(colour) + QStringLiteral(": ") + text; }
QString black(const QString &text) { return shown(ChatColour::Black, text); }
QString red(const QString &text) { return shown(ChatColour::Red, text); }
QString green(const QString &text) { return shown(ChatColour::Green, text); }
QString purple(const QString &text) { return shown(ChatColour::Purple, text); }
QString maroon(const QString &text) { return shown(ChatColour::Maroon, text); }
QString navy(const QString &text) { return shown(ChatColour::Navy, text); }
QString olive(const QString &text) { return shown(ChatColour::Olive, text); }

// Where the whois idle line gives up: reading the idle time, the sign-on time, or making a date of it.
int idleLine()
{
    // The expected number is looked up through the statement's text, so moving code in the
    // dispatcher does not break the rows. Rewording the statement does, and the text here must
    // then follow. The same goes for the two functions below.
    return sourceLine(QStringLiteral("lobby/irc/dispatcher.cpp"), QStringLiteral("toNumber(line.param(3))"));
}
int signonLine()
{
    return sourceLine(QStringLiteral("lobby/irc/dispatcher.cpp"), QStringLiteral("toNumber(line.param(4))"));
}
int dateLine()
{
    return sourceLine(QStringLiteral("lobby/irc/dispatcher.cpp"), QStringLiteral("throw LobbyError(QStringLiteral(\"Overflow\"))"));
}

QString processingError(const QString &text, int step)
{
    return black(QStringLiteral("Error processing a message: ") + text + QStringLiteral(" - Line: ") + QString::number(step));
}

// The same failure as in processingError, but as the line sent to GTA2LBBOT. A row with a broken
// 317 expects both: the black chat line and this message with the same text and number.
QString processingReport(const QString &text, int step)
{
    return QStringLiteral("PRIVMSG GTA2LBBOT : processing error: ") + text + QStringLiteral(" - Line: ") + QString::number(step);
}

// Character 1 on both sides marks a CTCP message in IRC, which is how an action or a version
// request travels inside a PRIVMSG.
QString ctcp(const QString &text) { return QChar(1) + text + QChar(1); }

} // namespace

// Most tests start with connectAndRun, which signs the lobby in to a local LineServer, and then
// use exchange to send lines and wait until they are processed. Afterwards they compare the chat,
// the lines sent back and the lobby's state. hostileLines and largeNameListIsLinear skip the
// network and call processCommand directly. Qt Test calls init and cleanup around each data row,
// so no row sees the roster or the chat of another.
class DispatcherTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void serverLines_data();
    void serverLines();
    void whoReplyForPendingJoin_data();
    void whoReplyForPendingJoin();
    void brokenBytes_data();
    void brokenBytes();
    void hostileLines_data();
    void hostileLines();
    void largeNameListIsLinear();
    void signOutClearsRoster();

private:
    void connectAndRun(Preamble preamble);
    bool exchange(const QStringList &lines);
    void apply(const QString &given);
    QString observe(const QString &key) const;
    QString expand(QString text) const;
    QStringList chatSeen() const;
    QStringList sentLines() const;
    void checkRosterIndex() const;

    // Members are destroyed in reverse order of declaration, so this order gives the spies, then
    // the harness, then the server, the same as in cleanup.
    std::unique_ptr<LineServer> m_server;
    std::unique_ptr<LobbyHarness> m_harness;
    // Both spies are null until connectAndRun has finished. The keys "headerSignals" and "focus"
    // in observe therefore work only after it.
    std::unique_ptr<QSignalSpy> m_headerSpy;
    std::unique_ptr<QSignalSpy> m_focusSpy;
    // Grows across all rows, as one test object serves them all, so no two PINGs share a token.
    int m_sync = 0;
};

void DispatcherTest::init()
{
    // The server must listen before the lobby is created, because the lobby is given its port.
    m_server = std::make_unique<LineServer>();
    m_harness = std::make_unique<LobbyHarness>();
    Lobby &lobby = m_harness->create(m_server->port());
    // Every country has its flag, as when the flags folder is complete.
    lobby.roster().setFlagPictureCount(lobby.countries().count());
}

void DispatcherTest::cleanup()
{
    // The spies go first, as they watch the roster and the controls of the lobby. The harness goes
    // before the server, so that the lobby is gone before the other end of its connection.
    m_headerSpy.reset();
    m_focusSpy.reset();
    m_harness.reset();
    m_server.reset();
}

// Signs in and plays the server's part up to the wanted stage. A failing QVERIFY leaves only this
// function, not its caller, so every caller has to look at currentTestFailed() and return.
void DispatcherTest::connectAndRun(Preamble preamble)
{
    Lobby &lobby = m_harness->lobby();
    lobby.session().signIn();
    QVERIFY(m_server->waitForClient());
    // waitForLine gives a null string when nothing fitting arrives. Waiting for USER makes sure
    // that the lobby has finished introducing itself before the server answers.
    QVERIFY(!m_server->waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull());
    QStringList lines;
    // The lobby takes its external host from the end of this line: client.example, the part after
    // the "@".
    if (preamble >= Welcomed)
        lines << QStringLiteral(":irc.test 001 Tester :Welcome to the test network Tester!tester@client.example");
    if (preamble >= Joined)
        lines << QStringLiteral(":Tester!tester@client.example JOIN :#gta2lb")
              << QStringLiteral(":irc.test 353 Tester = #gta2lb :Tester @Op Alice")
              << QStringLiteral(":irc.test 366 Tester #gta2lb :End of /NAMES list.");
    // For Connected the list is empty and only the PING goes out. It still matters, since it shows
    // that the lobby reads and answers before the lines are cleared below.
    QVERIFY(exchange(lines));
    // The sign-in leaves sent lines and chat lines of its own. They are dropped so that a row
    // lists nothing but its own effects.
    m_server->clearReceived();
    m_harness->chat.clear();
    // Made only now, so that the signals of the preamble are not counted: "headerSignals=1" means
    // one signal caused by the row's own lines.
    m_headerSpy = std::make_unique<QSignalSpy>(&lobby.roster(), &Roster::headerChanged);
    m_focusSpy = std::make_unique<QSignalSpy>(&lobby.controls(), &LobbyControls::focusChatInput);
}

// Sends the lines, then a PING: its PONG shows that every line before it was processed. A line that
// signs out ends the exchange with the QUIT instead.
bool DispatcherTest::exchange(const QStringList &lines)
{
    const QString token = QStringLiteral("sync") + QString::number(++m_sync);
    // Remembers how much had arrived before, so that the wait starts there and an older QUIT or
    // PONG cannot end it early.
    const qsizetype from = m_server->received().size();
    for (const QString &line : lines)
        m_server->sendLine(line);
    m_server->sendLine(QStringLiteral("PING :") + token);
    // The anchors keep tokens apart: without the "$" a wait for sync1 would also accept sync12.
    const QRegularExpression done(QStringLiteral("^(PONG :%1|QUIT :signed out)$").arg(token));
    return !m_server->waitForLine(done, 5000, from).isNull();
}

// What the lobby sent, without the answers to the synchronising PINGs.
QStringList DispatcherTest::sentLines() const
{
    QStringList lines;
    // Only the tokens starting with "sync" are left out. The answer "PONG :abc" in the first row
    // of serverLines is a result to check and stays.
    for (const QString &line : m_server->received())
        if (!line.startsWith(QLatin1String("PONG :sync")))
            lines << line;
    return lines;
}

// Changes one piece of the lobby's state from a "key=value" item, after the preamble and before
// the row's lines. An unknown key fails the test instead of leaving the row to run without its
// condition.
void DispatcherTest::apply(const QString &given)
{
    Lobby &lobby = m_harness->lobby();
    IrcSession &session = lobby.session();
    // Splits at the first "=", so a value may contain further ones. An item without any would be
    // taken whole as both key and value.
    const qsizetype eq = given.indexOf(QLatin1Char('='));
    const QString key = given.left(eq);
    const QString value = given.mid(eq + 1);
    // The external host has no setter of its own here. It goes through markWelcomed, which is
    // given the current nick again so that only the host changes.
    if (key == QLatin1String("password"))
        session.setPassword(value);
    else if (key == QLatin1String("userStatus"))
        session.setUserStatus(value);
    else if (key == QLatin1String("country"))
        lobby.player().setCountryCode(value);
    else if (key == QLatin1String("language"))
        lobby.player().setGta2Language(value);
    else if (key == QLatin1String("nick"))
        session.setCurrentNick(value);
    else if (key == QLatin1String("externalHost"))
        session.markWelcomed(session.currentNick(), value);
    else if (key == QLatin1String("joinWhoPending"))
        value == QLatin1String("1") ? lobby.protocol().startJoinLookup(QStringLiteral("Alice")) : lobby.protocol().cancelJoinLookup();
    else
        QFAIL(qPrintable(QStringLiteral("unknown given: ") + key));
}

// Reads one piece of the lobby's state as text, with flags as "1" or "0". For an unknown key it
// returns a text naming that key, which cannot equal the row's expectation, so a misspelt check
// fails and shows why.
QString DispatcherTest::observe(const QString &key) const
{
    Lobby &lobby = m_harness->lobby();
    const IrcSession &session = lobby.session();
    const Roster &roster = lobby.roster();
    const LobbyControls &controls = lobby.controls();
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    if (key == QLatin1String("nick"))
        return session.currentNick();
    // The lobby picks the number itself, so only the form can be checked: Ped0 to Ped999 without
    // leading zeros. Ped7 and Ped120 fit, Ped07 and Ped1000 do not.
    if (key == QLatin1String("tempNick"))
        return flag(QRegularExpression(QStringLiteral("^Ped(\\d|[1-9]\\d{1,2})$")).match(session.currentNick()).hasMatch());
    if (key == QLatin1String("host"))
        return session.externalHost();
    if (key == QLatin1String("password"))
        return session.password();
    if (key == QLatin1String("title"))
        return controls.caption();
    if (key == QLatin1String("topic"))
        return controls.topic();
    if (key == QLatin1String("country"))
        return lobby.player().countryCode();
    // Nicks are joined in row order, so a check of "roster" also covers the order of the rows. An
    // empty roster gives an empty string.
    if (key == QLatin1String("roster")) {
        QStringList nicks;
        for (int row = 0; row < roster.count(); ++row)
            nicks << roster.at(row).nick;
        return nicks.join(QLatin1Char(','));
    }
    if (key == QLatin1String("header"))
        return roster.header();
    if (key == QLatin1String("headerSignals"))
        return QString::number(m_headerSpy->count());
    // The nick follows the 7 characters of "member:". For a listed member the answer is country
    // code, tooltip and flag picture, split by "|", so "-||0" is a member whose country is not
    // known yet.
    if (key.startsWith(QLatin1String("member:"))) {
        const RosterEntry *entry = roster.entry(key.mid(7));
        if (!entry)
            return QStringLiteral("none");
        return entry->countryCode + QLatin1Char('|') + entry->countryTooltip + QLatin1Char('|') + QString::number(entry->flagPicture);
    }
    if (key == QLatin1String("loginComplete"))
        return flag(session.isLoginComplete());
    if (key == QLatin1String("manualSignOut"))
        return flag(session.isManualSignOut());
    if (key == QLatin1String("joinWhoPending"))
        return flag(lobby.protocol().isJoinLookupPending());
    if (key == QLatin1String("ghostPending"))
        return flag(session.isGhostPending());
    if (key == QLatin1String("createGame"))
        return flag(controls.createGameEnabled());
    if (key == QLatin1String("send"))
        return flag(controls.sendEnabled());
    if (key == QLatin1String("chatInput"))
        return flag(controls.chatInputEnabled());
    if (key == QLatin1String("signIn"))
        return flag(controls.signInEnabled());
    if (key == QLatin1String("focus"))
        return QString::number(m_focusSpy->count());
    return QStringLiteral("<unknown key ") + key + QLatin1Char('>');
}

// {nick}: the nick the lobby chose; {utc:N}: N seconds after 1970 as the 317 line writes them;
// {flag:CC}: the flag picture of country CC.
QString DispatcherTest::expand(QString text) const
{
    // Has to run after the lines were exchanged, because {nick} stands for the nick the lobby has
    // at that moment, and that may have been chosen during the exchange.
    Lobby &lobby = m_harness->lobby();
    text.replace(QStringLiteral("{nick}"), lobby.session().currentNick());
    static const QRegularExpression utc(QStringLiteral("\\{utc:(\\d+)\\}"));
    // Each pass replaces every copy of the placeholder found and then searches again, until none
    // is left. The date is written with the system's short format, so the expectation follows the
    // locale of the machine.
    for (auto match = utc.match(text); match.hasMatch(); match = utc.match(text))
        text.replace(match.captured(0), QLocale::system().toString(QDateTime::fromSecsSinceEpoch(match.captured(1).toLongLong(), Qt::UTC), QLocale::ShortFormat));
    static const QRegularExpression flag(QStringLiteral("\\{flag:(..)\\}"));
    // Flag pictures count from one above the table row: a country in row 5 has picture 6.
    for (auto match = flag.match(text); match.hasMatch(); match = flag.match(text))
        text.replace(match.captured(0), QString::number(lobby.countries().rowForCode(match.captured(1), 1) + 1));
    return text;
}

QStringList DispatcherTest::chatSeen() const
{
    QStringList seen;
    for (const ChatLine &line : m_harness->chat)
        seen << shown(line.colour, line.text);
    return seen;
}

// Rows and the nick index agree, and no row is empty or doubled.
void DispatcherTest::checkRosterIndex() const
{
    // The set tells upper from lower case, so Alice and alice pass as two members. The last check
    // finds an index that went stale when a removal or a sort moved the rows.
    const Roster &roster = m_harness->lobby().roster();
    QSet<QString> seen;
    for (int row = 0; row < roster.count(); ++row) {
        const QString &nick = roster.at(row).nick;
        QVERIFY(!nick.isEmpty());
        QVERIFY(!seen.contains(nick));
        seen.insert(nick);
        QCOMPARE(roster.rowOf(nick), row);
    }
}

void DispatcherTest::serverLines_data()
{
    // The columns are the stage to sign in to, the state to set, the lines to send, the chat, the
    // lines sent back and the state checks. Chat and sent lines are compared as complete lists, so
    // an empty list demands that nothing was shown or sent.
    QTest::addColumn<int>("preamble");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("chat");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("checks");

    const QStringList none;
    const QString channelKeyMessage = QStringLiteral("The channel key has changed.  You made need a new version.  Check ") + kHelpSite + QStringLiteral(" for updates.");
    // What remains after the lobby has signed out by itself. The kick of the user, the wrong
    // password and the refused channel joins all have to end here.
    const QStringList signedOut = {QStringLiteral("roster="), QStringLiteral("header=Names (0)"), QStringLiteral("manualSignOut=1"),
                                   QStringLiteral("signIn=1"), QStringLiteral("loginComplete=0")};
    const QString disconnected = purple(QStringLiteral("Disconnected"));
    const QString quit = QStringLiteral("QUIT :signed out");

    // The front end.
    QTest::newRow("PING is answered") << int(Joined) << none << QStringList{QStringLiteral("PING :abc")} << none << QStringList{QStringLiteral("PONG :abc")} << none;
    // Only a line starting with "PING :" gets an answer. Without the colon, or with a prefix as in
    // the next row, it is passed over in silence.
    QTest::newRow("PING without colon") << int(Joined) << none << QStringList{QStringLiteral("PING abc")} << none << none << none;
    QTest::newRow("PING with a prefix") << int(Joined) << none << QStringList{QStringLiteral(":irc.test PING :abc")} << none << none << none;
    // The reason is shown without its "ERROR :", and the lobby then names the server it turns to.
    // No QUIT goes out.
    QTest::newRow("ERROR moves on to the next server")
        << int(Joined) << none << QStringList{QStringLiteral("ERROR :Closing Link: client.example (Too many)")}
        << QStringList{red(QStringLiteral("Closing Link: client.example (Too many)")), purple(QStringLiteral("Server changed to: 127.0.0.1 (test)"))}
        << none << none;
    QTest::newRow("no leading colon") << int(Joined) << none << QStringList{QStringLiteral("NOTICE Tester :hi")} << none << none << none;
    QTest::newRow("only a colon") << int(Joined) << none << QStringList{QStringLiteral(":")} << none << none << QStringList{QStringLiteral("roster=Tester,Op,Alice")};
    QTest::newRow("no blank") << int(Joined) << none << QStringList{QStringLiteral(":irc.test")} << none << none << none;
    // With nothing after the command the line is ignored, so Alice stays listed.
    QTest::newRow("prefix and command only") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h QUIT")} << none << none
                                             << QStringList{QStringLiteral("roster=Tester,Op,Alice")};
    QTest::newRow("command in lower case") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h privmsg #gta2lb :hi")}
                                           << QStringList{black(QStringLiteral("<Alice> hi"))} << none << none;

    // KICK.
    QTest::newRow("KICK of another member")
        << int(Joined) << none << QStringList{QStringLiteral(":Op!op@h KICK #gta2lb Alice :flooding")}
        << QStringList{green(QStringLiteral("* Alice was kicked by Op (flooding)"))} << none
        << QStringList{QStringLiteral("roster=Tester,Op"), QStringLiteral("header=Names (2)")};
    // Without a " :" there is no separate reason, and the whole text after the command takes its
    // place in the brackets.
    QTest::newRow("KICK without reason colon")
        << int(Joined) << none << QStringList{QStringLiteral(":Op!op@h KICK #gta2lb Alice")}
        << QStringList{green(QStringLiteral("* Alice was kicked by Op (#gta2lb Alice)"))} << none << QStringList{QStringLiteral("roster=Tester,Op")};
    // The sender's name is what comes before the "!". A prefix without one is used whole.
    QTest::newRow("KICK by a server: sender without !")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test KICK #gta2lb Alice :flood")}
        << QStringList{green(QStringLiteral("* Alice was kicked by irc.test (flood)"))} << none << none;
    // The second line must leave no trace: the sign-out comes first, so "lost" never reaches the
    // chat. The exchange ends with the QUIT because no PONG follows it.
    QTest::newRow("KICK of the user signs out")
        << int(Joined) << none << QStringList{QStringLiteral(":Op!op@h KICK #gta2lb Tester :bye"), QStringLiteral(":Alice!a@h PRIVMSG #gta2lb :lost")}
        << QStringList{green(QStringLiteral("You were kicked by Op (bye)")), disconnected} << QStringList{quit} << signedOut;

    // NickServ.
    const QString protectedText = QStringLiteral(":NickServ!services@services.test NOTICE Tester :This nickname is registered and protected.  If it is your");
    // With no password set the lobby sends "x" and also keeps it as its password, which the check
    // shows.
    QTest::newRow("NickServ asks, no password: placeholder")
        << int(Welcomed) << none << QStringList{protectedText}
        << QStringList{purple(QStringLiteral("Sending your IRC password to NICKSERV."))} << QStringList{QStringLiteral("NICKSERV identify x")}
        << QStringList{QStringLiteral("password=x")};
    QTest::newRow("NickServ asks, password set")
        << int(Welcomed) << QStringList{QStringLiteral("password=secret")} << QStringList{protectedText}
        << QStringList{purple(QStringLiteral("Sending your IRC password to NICKSERV."))} << QStringList{QStringLiteral("NICKSERV identify secret")} << none;
    QTest::newRow("NickServ hint ignored")
        << int(Welcomed) << none << QStringList{QStringLiteral(":NickServ!s@services NOTICE Tester :nick, type ") + QChar(2) + QStringLiteral("/msg NickServ IDENTIFY password")}
        << none << none << none;
    QTest::newRow("NickServ choose ignored")
        << int(Welcomed) << none << QStringList{QStringLiteral(":NickServ!s@services NOTICE Tester :please choose a different nick.")} << none << none << none;
    QTest::newRow("NickServ warning ignored")
        << int(Welcomed) << none << QStringList{QStringLiteral(":NickServ!s@services NOTICE Tester :If you do not change within 60 seconds")} << none << none << none;
    QTest::newRow("NickServ other text in red")
        << int(Welcomed) << none << QStringList{QStringLiteral(":NickServ!s@services NOTICE Tester :You are now identified for Tester.")}
        << QStringList{red(QStringLiteral("You are now identified for Tester."))} << none << none;
    // The reply is shown like any other NickServ text, and then the lobby signs out instead of
    // staying in the channel.
    QTest::newRow("NickServ wrong password signs out")
        << int(Joined) << none << QStringList{QStringLiteral(":NickServ!s@services NOTICE Tester :Password incorrect.")}
        << QStringList{red(QStringLiteral("Password incorrect.")), disconnected} << QStringList{quit} << signedOut;
    // The lobby only asks for the name here. Its own nick and the window title stay at Ped5, since
    // they change when the server confirms with a NICK line, as in "NICK of the user".
    QTest::newRow("NickServ ghost killed: take the name back")
        << int(Welcomed) << QStringList{QStringLiteral("nick=Ped5")} << QStringList{QStringLiteral(":NickServ!s@services NOTICE Ped5 :Ghost with your nick has been killed.")}
        << QStringList{red(QStringLiteral("Ghost with your nick has been killed.")), red(QStringLiteral("Changing your IRC name to Tester"))}
        << QStringList{QStringLiteral("nick Tester")}
        << QStringList{QStringLiteral("nick=Ped5"), QStringLiteral("title=Anywhere Lobby v1.491 - IRC name: Ped5")};

    // PRIVMSG.
    QTest::newRow("channel message") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PRIVMSG #gta2lb :hello there")}
                                     << QStringList{black(QStringLiteral("<Alice> hello there"))} << none << none;
    // The CTCP marks and the word ACTION are taken off, and the rest is shown in purple after the
    // nick instead of in angle brackets.
    QTest::newRow("channel action") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PRIVMSG #gta2lb :") + ctcp(QStringLiteral("ACTION waves"))}
                                    << QStringList{purple(QStringLiteral("- Alice waves"))} << none << none;
    // The target is compared with the user's nick without regard to case. The channel name is not:
    // two rows further down, #GTA2LB does not count as #gta2lb.
    QTest::newRow("private message, target case ignored")
        << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PRIVMSG tester :psst")} << QStringList{maroon(QStringLiteral("from <Alice> psst"))} << none << none;
    QTest::newRow("private CTCP request shows nothing")
        << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PRIVMSG Tester :") + ctcp(QStringLiteral("VERSION"))} << none << none << none;
    QTest::newRow("channel name in other case is not the channel")
        << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PRIVMSG #GTA2LB :hi")} << none << none << none;
    QTest::newRow("message to someone else") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PRIVMSG Bob :hi")} << none << none << none;

    // JOIN.
    QTest::newRow("JOIN of another member")
        << int(Joined) << none << QStringList{QStringLiteral(":Bob!bob@bob.example JOIN :#gta2lb")}
        << QStringList{green(QStringLiteral("* Bob (bob.example) has joined (Ping -)"))} << none
        << QStringList{QStringLiteral("roster=Tester,Op,Alice,Bob"), QStringLiteral("header=Names (4)")};
    // The notice is "S" followed by the status, so "A" gives SA and "2" gives S2 in the next row.
    // It goes to the newcomer alone. Hosting sends none.
    QTest::newRow("JOIN while away tells the status")
        << int(Joined) << QStringList{QStringLiteral("userStatus=A")} << QStringList{QStringLiteral(":Bob!bob@bob.example JOIN :#gta2lb")}
        << QStringList{green(QStringLiteral("* Bob (bob.example) has joined (Ping -)"))} << QStringList{QStringLiteral("NOTICE Bob :SA")} << none;
    QTest::newRow("JOIN while in GTA2 tells the status")
        << int(Joined) << QStringList{QStringLiteral("userStatus=2")} << QStringList{QStringLiteral(":Bob!bob@bob.example JOIN :#gta2lb")}
        << QStringList{green(QStringLiteral("* Bob (bob.example) has joined (Ping -)"))} << QStringList{QStringLiteral("NOTICE Bob :S2")} << none;
    QTest::newRow("JOIN while hosting sends no status")
        << int(Joined) << QStringList{QStringLiteral("userStatus=hosting")} << QStringList{QStringLiteral(":Bob!bob@bob.example JOIN :#gta2lb")}
        << QStringList{green(QStringLiteral("* Bob (bob.example) has joined (Ping -)"))} << none << none;
    // The row count stays at 3, yet the header signal is sent once.
    QTest::newRow("JOIN of a listed member adds no row")
        << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h JOIN :#gta2lb")} << QStringList{green(QStringLiteral("* Alice (h) has joined (Ping -)"))}
        << none << QStringList{QStringLiteral("roster=Tester,Op,Alice"), QStringLiteral("header=Names (3)"), QStringLiteral("headerSignals=1")};
    // The roster tells nicks apart by case, unlike the target of a private message.
    QTest::newRow("JOIN of a nick differing in case is another row")
        << int(Joined) << none << QStringList{QStringLiteral(":alice!a@h JOIN :#gta2lb")} << QStringList{green(QStringLiteral("* alice (h) has joined (Ping -)"))}
        << none << QStringList{QStringLiteral("roster=Tester,Op,Alice,alice")};
    QTest::newRow("JOIN of the bot") << int(Joined) << none << QStringList{QStringLiteral(":GTA2LBBOT!bot@h JOIN :#gta2lb")} << none << none
                                     << QStringList{QStringLiteral("roster=Tester,Op,Alice")};
    // A nick beginning with abcd joins like any other. Its QUIT and PART are ignored, as later
    // rows show: they print nothing and the row stays in the roster.
    QTest::newRow("JOIN of abcd... is shown") << int(Joined) << none << QStringList{QStringLiteral(":abcdef!x@h JOIN :#gta2lb")}
                                              << QStringList{green(QStringLiteral("* abcdef (h) has joined (Ping -)"))} << none
                                              << QStringList{QStringLiteral("roster=Tester,Op,Alice,abcdef")};
    QTest::newRow("JOIN without host") << int(Joined) << none << QStringList{QStringLiteral(":Bob JOIN :#gta2lb")}
                                       << QStringList{green(QStringLiteral("* Bob () has joined (Ping -)"))} << none << none;
    // The lobby answers with a PART and still shows the join. As Tester is listed already, the
    // roster does not change.
    QTest::newRow("own JOIN of another channel is left")
        << int(Joined) << none << QStringList{QStringLiteral(":Tester!tester@client.example JOIN :#other")}
        << QStringList{red(QStringLiteral("parting #other")), green(QStringLiteral("* Tester (client.example) has joined (Ping -)"))}
        << QStringList{QStringLiteral("PART #other")} << QStringList{QStringLiteral("roster=Tester,Op,Alice")};
    // This needs the stage before the channel is joined, so that the user's row comes from the
    // JOIN itself. An unset country becomes "--" on the way.
    QTest::newRow("own JOIN without country sets --")
        << int(Welcomed) << none << QStringList{QStringLiteral(":Tester!tester@client.example JOIN :#gta2lb")}
        << QStringList{green(QStringLiteral("* Tester (client.example) has joined (Ping -)"))} << none
        << QStringList{QStringLiteral("country=--"), QStringLiteral("roster=Tester"), QStringLiteral("header=Names (1)")};

    // QUIT, PART, NICK.
    QTest::newRow("QUIT") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h QUIT :Ping timeout")}
                          << QStringList{navy(QStringLiteral("Alice!a@h QUIT :Ping timeout"))} << none
                          << QStringList{QStringLiteral("roster=Tester,Op"), QStringLiteral("header=Names (2)")};
    // Nothing is removed, but the quit is still shown and the header is announced once.
    QTest::newRow("QUIT of a non-member only updates the header")
        << int(Joined) << none << QStringList{QStringLiteral(":Zed!z@h QUIT :bye")} << QStringList{navy(QStringLiteral("Zed!z@h QUIT :bye"))} << none
        << QStringList{QStringLiteral("roster=Tester,Op,Alice"), QStringLiteral("header=Names (3)"), QStringLiteral("headerSignals=1")};
    QTest::newRow("QUIT of abcd... ignored") << int(Joined) << QStringList{} << QStringList{QStringLiteral(":abcdef!x@h JOIN :#gta2lb"), QStringLiteral(":abcdef!x@h QUIT :bye")}
                                             << QStringList{green(QStringLiteral("* abcdef (h) has joined (Ping -)"))} << none
                                             << QStringList{QStringLiteral("roster=Tester,Op,Alice,abcdef")};
    QTest::newRow("QUIT of the bot ignored") << int(Joined) << none << QStringList{QStringLiteral(":GTA2LBBOT!b@h QUIT :bye")} << none << none << none;
    QTest::newRow("PART") << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h PART #gta2lb")} << QStringList{green(QStringLiteral("* Alice has left"))}
                          << none << QStringList{QStringLiteral("roster=Tester,Op"), QStringLiteral("header=Names (2)")};
    QTest::newRow("PART of abcd... ignored") << int(Joined) << none << QStringList{QStringLiteral(":abcdef!x@h JOIN :#gta2lb"), QStringLiteral(":abcdef!x@h PART #gta2lb")}
                                             << QStringList{green(QStringLiteral("* abcdef (h) has joined (Ping -)"))} << none
                                             << QStringList{QStringLiteral("roster=Tester,Op,Alice,abcdef")};
    QTest::newRow("PART of the bot ignored") << int(Joined) << none << QStringList{QStringLiteral(":GTA2LBBOT!b@h PART #gta2lb")} << none << none << none;
    QTest::newRow("NICK of another member")
        << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h NICK :Alicia")} << QStringList{green(QStringLiteral("* Alice is now known as Alicia"))}
        << none << QStringList{QStringLiteral("roster=Tester,Op,Alicia"), QStringLiteral("nick=Tester")};
    // The user's own change also updates the session's nick and the title, and a mode command goes
    // out for the new name. The row is renamed in place, so it keeps its position.
    QTest::newRow("NICK of the user")
        << int(Joined) << none << QStringList{QStringLiteral(":Tester!tester@client.example NICK :Newbie")}
        << QStringList{green(QStringLiteral("* Tester is now known as Newbie"))} << QStringList{QStringLiteral("mode Newbie -x")}
        << QStringList{QStringLiteral("nick=Newbie"), QStringLiteral("title=Anywhere Lobby v1.491 - IRC name: Newbie"), QStringLiteral("roster=Newbie,Op,Alice")};
    // Renaming Alice in place would list Op twice. The two rows become one and the header count
    // drops to 2.
    QTest::newRow("NICK onto a listed nick keeps one row")
        << int(Joined) << none << QStringList{QStringLiteral(":Alice!a@h NICK :Op")} << QStringList{green(QStringLiteral("* Alice is now known as Op"))} << none
        << QStringList{QStringLiteral("roster=Tester,Op"), QStringLiteral("header=Names (2)")};
    QTest::newRow("NICK of the bot ignored") << int(Joined) << none << QStringList{QStringLiteral(":GTA2LBBOT!b@h NICK :Bot2")} << none << none << none;
    QTest::newRow("MODE ignored") << int(Joined) << none << QStringList{QStringLiteral(":Op!o@h MODE #gta2lb +o Alice")} << none << none << none;

    // Topic.
    QTest::newRow("TOPIC") << int(Joined) << none << QStringList{QStringLiteral(":Op!o@h TOPIC #gta2lb :Play nice: no cheats")}
                           << QStringList{green(QStringLiteral("Topic is \"Play nice: no cheats\""))} << none
                           << QStringList{QStringLiteral("topic=Play nice: no cheats")};
    QTest::newRow("TOPIC without colon") << int(Joined) << none << QStringList{QStringLiteral(":Op!o@h TOPIC #gta2lb")}
                                         << QStringList{green(QStringLiteral("Topic is \"#gta2lb\""))} << none << QStringList{QStringLiteral("topic=#gta2lb")};
    QTest::newRow("331 no topic") << int(Welcomed) << none << QStringList{QStringLiteral(":irc.test 331 Tester #gta2lb :No topic is set")} << none << none
                                  << QStringList{QStringLiteral("topic=No topic set")};
    // Run before the login is complete, when the chat input is still off. The topic alone switches
    // it on and asks for the focus once.
    QTest::newRow("332 topic enables the chat input")
        << int(Welcomed) << none << QStringList{QStringLiteral(":irc.test 332 Tester #gta2lb :Welcome to the lobby")}
        << QStringList{green(QStringLiteral("Topic is \"Welcome to the lobby\""))} << none
        << QStringList{QStringLiteral("topic=Welcome to the lobby"), QStringLiteral("chatInput=1"), QStringLiteral("focus=1")};

    // Registration.
    QTest::newRow("001 gives nick and external host")
        << int(Connected) << none << QStringList{QStringLiteral(":irc.test 001 Ped12 :Welcome to the Internet Relay Network Ped12!ped@H")} << none << none
        << QStringList{QStringLiteral("nick=Ped12"), QStringLiteral("host=H"), QStringLiteral("title=Anywhere Lobby v1.491 - IRC name: Ped12")};
    // With no "@" to cut at, the host becomes the whole text after the command, nick included.
    QTest::newRow("001 without @") << int(Connected) << none << QStringList{QStringLiteral(":irc.test 001 Ped12 :Welcome")} << none << none
                                   << QStringList{QStringLiteral("nick=Ped12"), QStringLiteral("host=Ped12 :Welcome")};
    QTest::newRow("010 use another server")
        << int(Connected) << none << QStringList{QStringLiteral(":irc.test 010 Tester other.test 6667 :Please use this Server/Port instead")}
        << QStringList{red(QStringLiteral("other.test 6667 :Please use this Server/Port instead"))} << none << none;
    // The end of the welcome text is the signal to join. The mode command has to go out before the
    // JOIN, which carries the channel key.
    QTest::newRow("376 switches mode x off and joins")
        << int(Welcomed) << none << QStringList{QStringLiteral(":irc.test 376 Tester :End of /MOTD command.")} << none
        << QStringList{QStringLiteral("mode Tester -x"), QStringLiteral("JOIN #gta2lb plinkus")} << none;
    QTest::newRow("431") << int(Welcomed) << none << QStringList{QStringLiteral(":irc.test 431 * :No nickname given")}
                         << QStringList{black(QStringLiteral("<!> You have to enter a name"))} << none << none;
    // The new nick cannot be known beforehand. The {nick} places are filled after the exchange, so
    // the chat line, the NICK command and the title must all carry the same name.
    QTest::newRow("432 takes a Ped name")
        << int(Connected) << none << QStringList{QStringLiteral(":irc.test 432 * Te$ter :Erroneous Nickname")}
        << QStringList{red(QStringLiteral("This name contains illegal characters.")), red(QStringLiteral("Changing your IRC name to {nick}"))}
        << QStringList{QStringLiteral("NICK {nick}")} << QStringList{QStringLiteral("tempNick=1"), QStringLiteral("title=Anywhere Lobby v1.491 - IRC name: {nick}")};
    QTest::newRow("433 without password")
        << int(Connected) << none << QStringList{QStringLiteral(":irc.test 433 * Tester :Nickname is already in use.")}
        << QStringList{red(QStringLiteral("* Tester :Nickname is already in use.")), red(QStringLiteral("Changing your IRC name to {nick}"))}
        << QStringList{QStringLiteral("NICK {nick}")} << QStringList{QStringLiteral("tempNick=1")};
    // Once welcomed, the lobby takes a Ped name and at once asks NickServ to free the wanted one.
    // The ghost command names Tester, not the Newbie of the server's line.
    QTest::newRow("433 after the welcome, with password: ghost the holder")
        << int(Welcomed) << QStringList{QStringLiteral("password=secret")} << QStringList{QStringLiteral(":irc.test 433 Tester Newbie :Nickname is already in use.")}
        << QStringList{red(QStringLiteral("Tester Newbie :Nickname is already in use.")), red(QStringLiteral("Changing your IRC name to {nick}"))}
        << QStringList{QStringLiteral("NICK {nick}"), QStringLiteral("nickserv GHOST Tester secret")} << QStringList{QStringLiteral("tempNick=1")};
    // Before its welcome a server takes no NickServ command: the ghost waits for 001.
    QTest::newRow("433 at sign-in, with password: ghost waits for the welcome")
        << int(Connected) << QStringList{QStringLiteral("password=secret")} << QStringList{QStringLiteral(":irc.test 433 * Tester :Nickname is already in use.")}
        << QStringList{red(QStringLiteral("* Tester :Nickname is already in use.")), red(QStringLiteral("Changing your IRC name to {nick}"))}
        << QStringList{QStringLiteral("NICK {nick}")} << QStringList{QStringLiteral("tempNick=1"), QStringLiteral("ghostPending=1")};
    // All three numerics share one outcome: the message about the key, then the sign-out.
    for (const char *numeric : {"471", "473", "475"})
        QTest::addRow("%s refused key signs out", numeric)
            << int(Welcomed) << none << QStringList{QStringLiteral(":irc.test ") + QLatin1String(numeric) + QStringLiteral(" Tester #gta2lb :Cannot join channel")}
            << QStringList{red(channelKeyMessage), disconnected} << QStringList{quit} << signedOut;
    QTest::newRow("474 banned signs out")
        << int(Welcomed) << none << QStringList{QStringLiteral(":irc.test 474 Tester #gta2lb :Cannot join channel (+b)")}
        << QStringList{red(QStringLiteral("Access denied! You are banned for some reason.  Probably nothing personal.")), disconnected} << QStringList{quit} << signedOut;
    // These are passed to the chat as the complete line, prefix and numeric included.
    for (const char *numeric : {"401", "461", "972"}) {
        const QString line = QStringLiteral(":irc.test ") + QLatin1String(numeric) + QStringLiteral(" Tester Nobody :No such nick/channel");
        QTest::addRow("%s shown raw", numeric) << int(Joined) << none << QStringList{line} << QStringList{olive(line)} << none << none;
    }

    // Whois.
    QTest::newRow("307") << int(Joined) << none << QStringList{QStringLiteral(":irc.test 307 Tester Alice :is a registered nick")}
                         << QStringList{purple(QStringLiteral("is a registered nick"))} << none << none;
    QTest::newRow("311") << int(Joined) << none << QStringList{QStringLiteral(":irc.test 311 Tester Alice alice host.example * :GTA2LB1491 R1 SI")}
                         << QStringList{purple(QStringLiteral("Tester Alice alice host.example * :GTA2LB1491 R1 SI"))} << none << none;
    // 3725 seconds are 3600 + 120 + 5, which gives 1hr 02mins 05secs. Minutes and seconds are
    // padded to two digits.
    QTest::newRow("317") << int(Joined) << none << QStringList{QStringLiteral(":irc.test 317 Tester Alice 3725 1700000000 :seconds idle, signon time")}
                         << QStringList{purple(QStringLiteral("Alice has been idle for 1hr 02mins 05secs, connected since {utc:1700000000}"))} << none << none;
    // The error ends only the line that caused it. The message after it must still show, so one
    // bad number does not stop the lobby.
    QTest::newRow("317 idle not a number")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 317 Tester Alice abc 1700000000 :seconds idle"), QStringLiteral(":Alice!a@h PRIVMSG #gta2lb :still here")}
        << QStringList{processingError(QStringLiteral("Type mismatch"), idleLine()), black(QStringLiteral("<Alice> still here"))}
        << QStringList{processingReport(QStringLiteral("Type mismatch"), idleLine())} << none;
    // The idle time 5 is read without trouble and the sign-on time fails, so the reported number
    // is that of the second conversion.
    QTest::newRow("317 sign-on not a number")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 317 Tester Alice 5 x1 :seconds idle")}
        << QStringList{processingError(QStringLiteral("Type mismatch"), signonLine())} << QStringList{processingReport(QStringLiteral("Type mismatch"), signonLine())} << none;
    // Parameters that are absent count as text that is no number, so the line ends in an ordinary
    // processing error.
    QTest::newRow("317 parameters missing")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 317 Tester Alice")}
        << QStringList{processingError(QStringLiteral("Type mismatch"), idleLine())} << QStringList{processingReport(QStringLiteral("Type mismatch"), idleLine())} << none;
    // Twenty digits are more than 64 bits can hold, so the idle time itself overflows before any
    // date is made.
    QTest::newRow("317 idle too large")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 317 Tester Alice 99999999999999999999 1 :x")}
        << QStringList{processingError(QStringLiteral("Overflow"), idleLine())} << QStringList{processingReport(QStringLiteral("Overflow"), idleLine())} << none;
    // This number still fits into a signed 64-bit value, whose limit is about 9.22 times ten to
    // the 18th. Reading it succeeds and the failure comes only when it is turned into a date.
    QTest::newRow("317 sign-on beyond any date")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 317 Tester Alice 1 9000000000000000000 :x")}
        << QStringList{processingError(QStringLiteral("Overflow"), dateLine())} << QStringList{processingReport(QStringLiteral("Overflow"), dateLine())} << none;

    // Names and WHO.
    QTest::newRow("first 353 completes the login")
        << int(Welcomed) << QStringList{QStringLiteral("country=SI"), QStringLiteral("language=g")}
        << QStringList{QStringLiteral(":Tester!tester@client.example JOIN :#gta2lb"), QStringLiteral(":irc.test 353 Tester = #gta2lb :Tester @Op +Voice ~Own GTA2LBBOT")}
        << QStringList{green(QStringLiteral("* Tester (client.example) has joined (Ping -)")), purple(QStringLiteral("Login complete"))}
        << QStringList{QStringLiteral("NOTICE #gta2lb :DSI"), QStringLiteral("NOTICE #gta2lb :Lang g"), QStringLiteral("WHO #gta2lb")}
        << QStringList{QStringLiteral("roster=Tester,Op,Voice,Own"), QStringLiteral("header=Names (4)"), QStringLiteral("loginComplete=1"),
                       QStringLiteral("createGame=1"), QStringLiteral("send=1"), QStringLiteral("chatInput=1"), QStringLiteral("focus=1"),
                       QStringLiteral("manualSignOut=0")};
    // Every rank character before a name is removed, not just the first, so "@@+Multi" becomes
    // Multi. With English as the language and no country set, the two notices are left out and
    // only the WHO goes out.
    QTest::newRow("first 353, English GTA2, no country notice")
        << int(Welcomed) << QStringList{QStringLiteral("language=e")} << QStringList{QStringLiteral(":irc.test 353 Tester = #gta2lb :Tester %Half &Adm @@+Multi")}
        << QStringList{purple(QStringLiteral("Login complete"))} << QStringList{QStringLiteral("WHO #gta2lb")}
        << QStringList{QStringLiteral("roster=Tester,Half,Adm,Multi")};
    // The login is complete already, so there is no second message, no WHO and no focus request.
    // Names that are listed are not added again.
    QTest::newRow("second 353 only adds names")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 353 Tester = #gta2lb :Tester @Op Alice Bob")} << none << none
        << QStringList{QStringLiteral("roster=Tester,Op,Alice,Bob"), QStringLiteral("header=Names (4)"), QStringLiteral("focus=0")};
    // The real name starts with GTA2LB, and its last word is the country code. Op is checked as
    // well, to show that only the nick in the reply changes.
    QTest::newRow("352 of a lobby user sets the country")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 352 Tester #gta2lb alice 10.0.0.5 irc.test Alice H :0 GTA2LB1491 R1 SI")} << none << none
        << QStringList{QStringLiteral("member:Alice=SI|Slovenia - SI|{flag:SI}"), QStringLiteral("member:Op=-||0")};
    // The real name ends in SI here too, but it does not start with GTA2LB, so the code is not
    // taken.
    QTest::newRow("352 of a plain IRC user changes nothing")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 352 Tester #gta2lb alice 10.0.0.5 irc.test Alice H :0 Alice Smith SI")} << none << none
        << QStringList{QStringLiteral("member:Alice=-||0")};
    // ZZ is in no country row. The code stays "-", while the tooltip and picture 1 set this member
    // apart from one whose reply has not come, which reads "-||0".
    QTest::newRow("352 with an unknown code: unknown flag")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 352 Tester #gta2lb alice 10.0.0.5 irc.test Alice H :0 GTA2LB1491 R1 ZZ")} << none << none
        << QStringList{QStringLiteral("member:Alice=-|Unknown|1")};
    QTest::newRow("315 sorts the roster")
        << int(Joined) << none << QStringList{QStringLiteral(":irc.test 315 Tester #gta2lb :End of /WHO list.")} << none << none
        << QStringList{QStringLiteral("roster=Alice,Op,Tester")};
}

void DispatcherTest::serverLines()
{
    QFETCH(int, preamble);
    QFETCH(QStringList, given);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, chat);
    QFETCH(QStringList, sent);
    QFETCH(QStringList, checks);

    connectAndRun(Preamble(preamble));
    // connectAndRun can only return from itself when it fails. Going on without a connection would
    // use spies that do not exist and bury the real cause.
    if (QTest::currentTestFailed())
        return;
    for (const QString &item : std::as_const(given))
        apply(item);
    QVERIFY(exchange(lines));

    // The placeholders are filled only now, since {nick} has its final value only after the
    // exchange.
    QStringList expectedChat, expectedSent;
    for (const QString &line : std::as_const(chat))
        expectedChat << expand(line);
    for (const QString &line : std::as_const(sent))
        expectedSent << expand(line);
    QCOMPARE(chatSeen(), expectedChat);
    QCOMPARE(sentLines(), expectedSent);
    for (const QString &check : std::as_const(checks)) {
        // Key and value are put together again before comparing, so a failure prints "header=Names
        // (3)" and not a bare value. The placeholders are filled in the expected side only.
        const qsizetype eq = check.indexOf(QLatin1Char('='));
        QCOMPARE(QString(check.left(eq) + QLatin1Char('=') + observe(check.left(eq))), expand(check));
    }
    // Runs after every row, so a line that leaves the index behind the rows fails even where the
    // row has no roster check.
    checkRosterIndex();
}

// The WHO reply to the user's own "WHO <host>" gives the join address, or none for a host behind the
// same external address (GTA2 then searches the local network).
void DispatcherTest::whoReplyForPendingJoin_data()
{
    QTest::addColumn<QString>("externalHost");
    QTest::addColumn<bool>("sameHostWarning");

    QTest::newRow("other host") << QStringLiteral("client.example") << false;
    // This is the address that the WHO reply below reports for Alice, so here both players appear
    // to sit behind one host.
    QTest::newRow("same external host") << QStringLiteral("10.0.0.5") << true;
}

void DispatcherTest::whoReplyForPendingJoin()
{
    QFETCH(QString, externalHost);
    QFETCH(bool, sameHostWarning);
    connectAndRun(Joined);
    if (QTest::currentTestFailed())
        return;
    Lobby &lobby = m_harness->lobby();
    // Replaces only the external host. The nick is handed back unchanged.
    lobby.session().markWelcomed(lobby.session().currentNick(), externalHost);
    // Marks a join as waiting. The next 352 is then taken as the answer to it instead of a roster
    // update, and it clears the mark.
    lobby.protocol().startJoinLookup(QStringLiteral("Alice"));
    QVERIFY(exchange({QStringLiteral(":irc.test 352 Tester * alice 10.0.0.5 irc.test Alice H :0 GTA2LB1491 R1 SI")}));
    QVERIFY(!lobby.protocol().isJoinLookupPending());
    const QString warning = QStringLiteral("This player has the same external host name as you.  GTA2 will do a LAN search for their game "
                                           "instead of connecting to their external IP.");
    // The warning must appear for the same host and must be absent for any other, so one
    // comparison with the flag covers both rows.
    QCOMPARE(chatSeen().contains(red(warning)), sameHostWarning);
    // The pending join takes the reply: the roster is not touched by it.
    QCOMPARE(lobby.roster().entry(QStringLiteral("Alice"))->countryCode, QStringLiteral("-"));
}

// Bytes no well-behaved server sends: each line still arrives whole or not at all, and the next
// line is processed as usual.
void DispatcherTest::brokenBytes_data()
{
    // The bytes go out exactly as given, so each row brings its own line ending. A null "shown"
    // means that the line must not appear. Where a NUL is inside, the length is given by hand: 28
    // bytes up to the colon, 3 for the text and 2 for the line ending make 33.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    // A NUL arrives and is shown as its picture: raw, it hid the rest of the chat from screen readers.
    QTest::newRow("NUL byte") << QByteArray(":Alice!a@h PRIVMSG #gta2lb :a\0b\r\n", 33) << QStringLiteral("<Alice> a") + QChar(0x2400) + QStringLiteral("b");
    // A CR in the middle of a line is removed and does not split it. The LF alone ends the line.
    QTest::newRow("lone CR") << QByteArray(":Alice!a@h PRIVMSG #gta2lb :a\rb\n") << QStringLiteral("<Alice> ab");
    // The byte e9 followed by a blank is not valid UTF-8, so the whole line is read as
    // Windows-1252, where e9 is é, 80 is the euro sign and 93 an opening quote.
    QTest::newRow("not UTF-8: read as Windows-1252") << QByteArray(":Alice!a@h PRIVMSG #gta2lb :caf\xe9 \x80\x93\r\n") << QStringLiteral("<Alice> caf\u00e9 \u20ac\u201c");
    QTest::newRow("valid UTF-8") << QByteArray(":Alice!a@h PRIVMSG #gta2lb :\xc5\xbeivjo\r\n") << QStringLiteral("<Alice> ") + QChar(0x17e) + QStringLiteral("ivjo");
    QByteArray longLine(":Alice!a@h PRIVMSG #gta2lb :");
    // Fills the line to exactly the limit. The prefix takes 28 bytes, so kMaxLineBytes - 28
    // letters remain for the message. The CR and LF come on top and do not count.
    longLine += QByteArray(LineSplitter::kMaxLineBytes - longLine.size(), 'x');
    QTest::newRow("longest line IRC allows") << longLine + "\r\n" << QStringLiteral("<Alice> ") + QString(LineSplitter::kMaxLineBytes - 28, QLatin1Char('x'));
    // 2 MiB without a line end must be discarded as a whole, without showing a part of it and
    // without closing the connection.
    QTest::newRow("longer line is dropped")
        << QByteArray(":Alice!a@h PRIVMSG #gta2lb :") + QByteArray(2 * 1024 * 1024, 'y') + "\r\n" << QString();
}

void DispatcherTest::brokenBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    connectAndRun(Joined);
    if (QTest::currentTestFailed())
        return;
    m_server->sendRaw(bytes);
    // A good line follows in every row. It has to arrive as the last text, which shows that the
    // splitter found the start of the next line again.
    QVERIFY(exchange({QStringLiteral(":Alice!a@h PRIVMSG #gta2lb :next")}));
    const QStringList texts = m_harness->chatTexts();
    QVERIFY(!texts.isEmpty());
    QCOMPARE(texts.constLast(), QStringLiteral("<Alice> next"));
    // isNull, not isEmpty, separates "must not appear" from an expected text.
    if (!shown.isNull())
        QVERIFY2(texts.contains(shown), qPrintable(texts.constFirst().left(80)));
    else
        QVERIFY(!texts.contains(QStringLiteral("<Alice> ") + QString(2 * 1024 * 1024, QLatin1Char('y'))));
    QCOMPARE(m_harness->lobby().session().socketState(), IrcSession::SocketState::Connected);
}

// Broken or hostile lines fed straight to the dispatcher: it returns, shows at most an error line,
// and leaves the roster consistent.
void DispatcherTest::hostileLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("errorLine");

    const QString none;
    // Lines cut short at each place where a parser might read on: no command, no parameters, an
    // empty nick, a lone CTCP mark, ranks without names, NUL in the prefix. None of them may cause
    // a processing error.
    const QStringList quiet = {
        QString(), QStringLiteral(":"), QStringLiteral(": "), QStringLiteral(":  "), QStringLiteral(" "), QStringLiteral("::: ::: :::"),
        QStringLiteral(":!@ JOIN"), QStringLiteral(":!x@y JOIN :#gta2lb"), QStringLiteral(":a!b@c JOIN :"), QStringLiteral(":a 001"),
        QStringLiteral(":a 001 :"), QStringLiteral(":a KICK #c"), QStringLiteral(":a KICK #c :"), QStringLiteral(":Alice!a@h NICK :"),
        QStringLiteral(":a PRIVMSG #gta2lb"), QStringLiteral(":a PRIVMSG #gta2lb :") + QChar(1) + QStringLiteral("ACTION"),
        QStringLiteral(":a PRIVMSG #gta2lb :") + QChar(1), QStringLiteral(":a NOTICE x"), QStringLiteral(":NickServ NOTICE"),
        QStringLiteral(":NickServ NOTICE x"), QStringLiteral("PING :"), QStringLiteral("ERROR"), QStringLiteral("ERROR :"),
        QStringLiteral(":a 353 x"), QStringLiteral(":a 353 x = #c"), QStringLiteral(":a 353 x = #c :"), QStringLiteral(":a 353 x = #c :@@@ +++ ~ &% :"),
        QStringLiteral(":a 353 x = #c :a  b   c"), QStringLiteral(":a 353 x = #c : lead"), QStringLiteral(":a 353 x = #c x :y z"),
        QStringLiteral(":a 352 x"), QStringLiteral(":a 352 GTA2LB"), QStringLiteral(":a 352 x x x x x x x GTA2LB"), QStringLiteral(":a 352 GTA2LB      "),
        QStringLiteral(":a 010 x"), QStringLiteral(":a 307 x"), QStringLiteral(":a 332 x"), QStringLiteral(":a 433 x"), QStringLiteral(":a 315 x"),
        QString(QChar(0)) + QStringLiteral(" JOIN :x"), QStringLiteral(":a") + QChar(0) + QStringLiteral(" JOIN :#gta2lb"),
    };
    int n = 0;
    for (const QString &line : quiet) {
        // Encoding keeps the tags readable and printable. A raw NUL would end the C string and cut
        // the tag short. The running number keeps the tags distinct.
        const QByteArray tag = line.toUtf8().toPercentEncoding(" :#!@+~&%=");
        QTest::addRow("quiet %d [%s]", ++n, tag.constData()) << line << none;
    }
    QTest::newRow("317 without numbers") << QStringLiteral(":a 317 x y") << QStringLiteral("Error processing a message: Type mismatch - Line: ") + QString::number(idleLine());
    // A sign without digits is not a number, so it fails at the idle time just as a missing
    // parameter does.
    QTest::newRow("317 with signs only") << QStringLiteral(":a 317 x y - +") << QStringLiteral("Error processing a message: Type mismatch - Line: ") + QString::number(idleLine());
    // The rows with 1 MiB aim at code that walks or copies the line again for every character.
    // Such code would make these rows very slow.
    const QString huge(1024 * 1024, QLatin1Char('a'));
    QTest::newRow("1 MiB prefix") << QLatin1Char(':') + huge + QStringLiteral(" JOIN :#gta2lb") << none;
    QTest::newRow("1 MiB without blank") << QLatin1Char(':') + huge << none;
    QTest::newRow("1 MiB of blanks in a name list") << QStringLiteral(":a 353 x = #c :") + QString(1024 * 1024, QLatin1Char(' ')) << none;
    QTest::newRow("1 MiB of ranks") << QStringLiteral(":a 353 x = #c :") + QString(1024 * 1024, QLatin1Char('@')) << none;
    QTest::newRow("1 MiB of colons") << QString(1024 * 1024, QLatin1Char(':')) << none;
    QTest::newRow("1 MiB WHO reply") << QStringLiteral(":a 352 GTA2LB") + QString(1024 * 1024, QLatin1Char(' ')) << none;
}

void DispatcherTest::hostileLines()
{
    QFETCH(QString, line);
    QFETCH(QString, errorLine);
    // There is no server exchange here. The lines skip the splitter, which would drop the very
    // long ones before the dispatcher saw them.
    Lobby &lobby = m_harness->lobby();
    // The nick is set by hand since no welcome was received. It makes the JOIN below the user's
    // own, and the name list then gives the roster Tester and Alice to damage.
    lobby.session().setCurrentNick(QStringLiteral("Tester"));
    lobby.dispatcher().processCommand(QStringLiteral(":Tester!t@h JOIN :#gta2lb"));
    lobby.dispatcher().processCommand(QStringLiteral(":irc.test 353 Tester = #gta2lb :Tester Alice"));
    m_harness->chat.clear();

    lobby.dispatcher().processCommand(line);
    // One error line at most, and the lobby still takes the next line.
    const QStringList texts = m_harness->chatTexts();
    if (!errorLine.isNull())
        QVERIFY2(texts.contains(errorLine), qPrintable(texts.join(QLatin1Char('|'))));
    // Other chat lines are allowed, as some of the lines are valid enough to be shown. Only a
    // processing error that the row does not name fails the test.
    for (const QString &text : texts)
        QVERIFY2(text == errorLine || !text.startsWith(QLatin1String("Error processing")), qPrintable(text.left(200)));
    checkRosterIndex();
    // Bob occurs in none of the rows, so finding him proves that this line was handled.
    lobby.dispatcher().processCommand(QStringLiteral(":Bob!b@h JOIN :#gta2lb"));
    QVERIFY(lobby.roster().rowOf(QStringLiteral("Bob")) >= 0);
    // The header is compared with the current count and not with a fixed number, because some rows
    // add members of their own.
    QCOMPARE(lobby.roster().header(), QStringLiteral("Names (") + QString::number(lobby.roster().count()) + QLatin1Char(')'));
}

// 50 000 names in one list must load in one pass; a quadratic walk would take minutes here.
void DispatcherTest::largeNameListIsLinear()
{
    Lobby &lobby = m_harness->lobby();
    constexpr int kNames = 50000;
    QString names;
    // The longest entry, such as "@P49994 ", has 8 characters, so the string does not have to grow
    // in the loop.
    names.reserve(kNames * 8);
    // Every seventh name carries a rank, so removing ranks is part of the load. The names are all
    // different, so each has to become a row.
    for (int i = 0; i < kNames; ++i)
        names += (i % 7 == 0 ? QStringLiteral("@P") : QStringLiteral("P")) + QString::number(i) + QLatin1Char(' ');
    // The bot is in the list but must get no row, which is why the count below is exactly kNames.
    names += QStringLiteral("GTA2LBBOT");
    lobby.dispatcher().processCommand(QStringLiteral(":irc.test 353 Tester = #gta2lb :") + names);
    QCOMPARE(lobby.roster().count(), kNames);
    QCOMPARE(lobby.roster().header(), QStringLiteral("Names (50000)"));
    // Names are added in the order of the list, so P49999 is in the last row, 49999.
    QCOMPARE(lobby.roster().rowOf(QStringLiteral("P49999")), kNames - 1);
    // P7 came with a rank and sits in row 7. Its removal moves every later row up by one, P49999
    // to 49998, and the index must follow for all of them.
    lobby.dispatcher().processCommand(QStringLiteral(":P7!p@h QUIT :bye"));
    QCOMPARE(lobby.roster().count(), kNames - 1);
    checkRosterIndex();
}

void DispatcherTest::signOutClearsRoster()
{
    connectAndRun(Joined);
    if (QTest::currentTestFailed())
        return;
    Lobby &lobby = m_harness->lobby();
    QCOMPARE(lobby.roster().count(), 3);
    lobby.session().signOut();
    // Checked right after the call, without waiting for the server: signOut has to empty the
    // roster before it returns.
    QCOMPARE(lobby.roster().count(), 0);
    QCOMPARE(lobby.roster().header(), QStringLiteral("Names (0)"));
    // The same text has to come through the model's header, which is where a table view reads it.
    QCOMPARE(lobby.roster().headerData(Roster::NickColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Names (0)"));
}

// With the Qt GUI modules linked, QTEST_MAIN creates a GUI application, so this test needs a
// usable Qt platform, unlike one with the guiless main.
QTEST_MAIN(DispatcherTest)
#include "tst_dispatcher.moc"
