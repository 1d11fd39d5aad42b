// The private test network behaves as the lobby expects from a public one:
// keyed channel, NickServ dialogue with its exact texts, operator bans, a
// server that can go away and come back, and a port whose connect hangs.
#include "blackhole_port.h"
#include "irc_test_client.h"
#include "test_irc_network.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

// Matches a NickServ notice to whatever nick it is addressed. The text is escaped, so its dots and
// question marks are literal, and there is no end anchor, so the start of a notice is enough. An
// empty text accepts any NickServ notice.
QRegularExpression fromNickServ(const QString &textStart)
{
    return QRegularExpression(QStringLiteral("^:NickServ!\\S+ NOTICE \\S+ :") + QRegularExpression::escape(textStart));
}

} // namespace

// One network, started in initTestCase, serves all the tests, while each test opens connections of
// its own through connected() and talks raw IRC over them. Nicks registered with NickServ stay
// taken while the services keep their data, so the tests use different names. Qt Test runs the
// slots in the order they are declared, so the one that stops the server has to bring it back for
// any later test that needs it.
class IrcNetworkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void channelKey_data();
    void channelKey();
    void nickServDialogue();
    void ghost_data();
    void ghost();
    void operatorBanGives474();
    void serverGoesAwayAndComesBack();
    void secondServerHasTheKeyedChannel();
    void blackholeConnectHangs();

private:
    std::unique_ptr<IrcTestClient> connected(quint16 port, const QString &nick);

    TestIrcNetwork m_network;
};

// Returns null when connecting or registering fails, and callers check that with QVERIFY. QVERIFY
// can't be used in here, because it leaves the function with a return that carries no value.
std::unique_ptr<IrcTestClient> IrcNetworkTest::connected(quint16 port, const QString &nick)
{
    auto client = std::make_unique<IrcTestClient>();
    if (!client->connectTo(port) || !client->registerAs(nick, QString(), QStringLiteral("GTA2LB1491 R1 DE")))
        return nullptr;
    return client;
}

void IrcNetworkTest::initTestCase()
{
    TestIrcNetwork::Options options;
    // secondServerHasTheKeyedChannel needs this server; the check on ngircdPort() below stops the
    // run early if it has no port.
    options.withNgircd = true;
    QVERIFY2(m_network.start(options), qPrintable(m_network.errorString()));
    QVERIFY(m_network.port() != m_network.fastPort());
    QVERIFY(m_network.ngircdPort() != 0);
}

void IrcNetworkTest::channelKey_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("joinLine");
    QTest::addColumn<QString>("expected");

    // The colon before the channel is optional because servers may send the last parameter with or
    // without it. 475 is the IRC reply for a wrong channel key.
    const QString joined = QStringLiteral(" JOIN :?#gta2lb$");
    const QString refused = QStringLiteral(" 475 \\S+ #gta2lb ");
    QTest::newRow("right key") << QStringLiteral("Keyed1") << QStringLiteral("JOIN #gta2lb plinkus") << joined;
    // One letter short, so a mere prefix of the key must not be enough.
    QTest::newRow("wrong key") << QStringLiteral("Keyed2") << QStringLiteral("JOIN #gta2lb plinku") << refused;
    QTest::newRow("no key") << QStringLiteral("Keyed3") << QStringLiteral("JOIN #gta2lb") << refused;
    QTest::newRow("key in other case") << QStringLiteral("Keyed4") << QStringLiteral("JOIN #gta2lb PLINKUS") << refused;
}

void IrcNetworkTest::channelKey()
{
    QFETCH(QString, nick);
    QFETCH(QString, joinLine);
    QFETCH(QString, expected);

    // The ordinary port, as the lobby uses it.
    const auto client = connected(m_network.port(), nick);
    QVERIFY(client);
    client->send(joinLine);
    QVERIFY(!client->waitForLine(QRegularExpression(expected)).isEmpty());
    // Exactly one of the two answers may have come: a refusal together with a join would make two
    // lines and fail.
    QVERIFY(client->linesMatching(QRegularExpression(QStringLiteral(" (475|JOIN) "))).size() == 1);
}

void IrcNetworkTest::nickServDialogue()
{
    // The first connection only creates the registration. The second one takes the same nick
    // without a password and so gets NickServ's warning.
    const auto owner = connected(m_network.fastPort(), QStringLiteral("Regina"));
    QVERIFY(owner);
    owner->send(QStringLiteral("NICKSERV REGISTER secret1 a@b.c"));
    // \x02 is IRC's bold mark. A C++ hex escape swallows every hex digit after it, so this works
    // because R is none; a nick such as Anna would turn \x02A into a single character.
    QVERIFY(!owner->waitForLine(fromNickServ(QStringLiteral("Nickname \x02Regina\x02 registered."))).isEmpty());
    owner->quit();
    // The nick must be free again before the next connection registers with it.
    QVERIFY(owner->waitForDisconnected());

    const auto user = connected(m_network.fastPort(), QStringLiteral("Regina"));
    QVERIFY(user);
    // The three lines the lobby reacts to or deliberately ignores, in order.
    const QString first = user->waitForLine(fromNickServ(QString()));
    // The empty text accepts any notice, so this fails if NickServ opens with something else. The
    // sentence breaks off at "your" and goes on in the next notice with "nick, type".
    QVERIFY2(first.endsWith(QLatin1String(" :This nickname is registered and protected.  If it is your")),
             qPrintable(first));
    QVERIFY(!user->waitForLine(fromNickServ(QStringLiteral("nick, type \x02/msg NickServ IDENTIFY"))).isEmpty());
    QVERIFY(!user->waitForLine(fromNickServ(QStringLiteral("please choose a different nick."))).isEmpty());
    QVERIFY(!user->waitForLine(fromNickServ(QStringLiteral("If you do not change within 1 minute, I will change your nick."))).isEmpty());

    // The wrong password comes first, which also shows that a failed attempt does not block the
    // right one on the same connection.
    user->send(QStringLiteral("NICKSERV identify wrong"));
    QVERIFY(!user->waitForLine(fromNickServ(QStringLiteral("Password incorrect."))).isEmpty());
    user->send(QStringLiteral("NICKSERV identify secret1"));
    QVERIFY(!user->waitForLine(fromNickServ(QStringLiteral("Password accepted - you are now recognized."))).isEmpty());
}

void IrcNetworkTest::ghost_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("holderIdentified");
    QTest::addColumn<QString>("answer");

    QTest::newRow("identified holder is killed")
        << QStringLiteral("Gina") << true << QStringLiteral("Ghost with your nick has been killed.");
    QTest::newRow("unidentified holder is renamed")
        << QStringLiteral("Gino") << false << QStringLiteral("You have regained control of \x02Gino\x02.");
}

void IrcNetworkTest::ghost()
{
    QFETCH(QString, nick);
    QFETCH(bool, holderIdentified);
    QFETCH(QString, answer);

    const auto holder = connected(m_network.fastPort(), nick);
    QVERIFY(holder);
    holder->send(QStringLiteral("NICKSERV REGISTER secret2 a@b.c"));
    QVERIFY(!holder->waitForLine(fromNickServ(QStringLiteral("Nickname"))).isEmpty());
    // Registering leaves the holder identified, so only the other row has to log out.
    if (!holderIdentified) {
        holder->send(QStringLiteral("NICKSERV LOGOUT"));
        QVERIFY(!holder->waitForLine(fromNickServ(QStringLiteral("Your nick has been logged out."))).isEmpty());
    }

    // The lobby's path after 433: a temporary name, then GHOST as a raw command.
    const auto lobby = connected(m_network.fastPort(), nick + QStringLiteral("Tmp"));
    QVERIFY(lobby);
    // Sent in lower case, unlike the other NickServ commands here, so the server must accept the
    // command in either case.
    lobby->send(QStringLiteral("nickserv GHOST ") + nick + QStringLiteral(" secret2"));
    QVERIFY(!lobby->waitForLine(fromNickServ(answer)).isEmpty());
    // Services hand the nick over themselves.
    QVERIFY(!lobby->waitForLine(QRegularExpression(QStringLiteral(" NICK :?") + nick + QLatin1Char('$'))).isEmpty());
    // The test sends no NICK itself, so the client's own record must have followed the server's
    // line, for example from GinaTmp to Gina.
    QCOMPARE(lobby->nick(), nick);
    // A killed holder loses its connection, while a renamed one stays connected and sees its new
    // Guest name.
    if (holderIdentified)
        QVERIFY(holder->waitForDisconnected());
    else
        QVERIFY(!holder->waitForLine(QRegularExpression(QStringLiteral(" NICK :?Guest"))).isEmpty());
}

void IrcNetworkTest::operatorBanGives474()
{
    const auto oper = connected(m_network.fastPort(), QStringLiteral("Sheriff"));
    QVERIFY(oper);
    oper->send(QStringLiteral("OPER ") + TestIrcNetwork::operName() + QLatin1Char(' ') + TestIrcNetwork::operPassword());
    // 381 confirms the operator login. It is awaited because the SAMODE, SAKICK and KILL commands
    // below need operator rights.
    QVERIFY(!oper->waitForLine(QRegularExpression(QStringLiteral(" 381 "))).isEmpty());
    // The operator never joins the channel; SAMODE sets the mode from outside. The mask bans the
    // nick whatever its user name and host.
    oper->send(QStringLiteral("SAMODE #gta2lb +b Outlaw!*@*"));

    const auto outlaw = connected(m_network.fastPort(), QStringLiteral("Outlaw"));
    QVERIFY(outlaw);
    // The key is right, so the refusal can only come from the ban: 474, not 475.
    outlaw->send(QStringLiteral("JOIN #gta2lb plinkus"));
    QVERIFY(!outlaw->waitForLine(QRegularExpression(QStringLiteral(" 474 Outlaw #gta2lb "))).isEmpty());
    oper->send(QStringLiteral("SAMODE #gta2lb -b Outlaw!*@*"));
    outlaw->send(QStringLiteral("JOIN #gta2lb plinkus"));
    QVERIFY(!outlaw->waitForLine(QRegularExpression(QStringLiteral("^:Outlaw!\\S+ JOIN :?#gta2lb$"))).isEmpty());

    oper->send(QStringLiteral("SAKICK #gta2lb Outlaw :out"));
    QVERIFY(!outlaw->waitForLine(QRegularExpression(QStringLiteral(" KICK #gta2lb Outlaw :out$"))).isEmpty());
    // A kick only removes the user from the channel, whereas KILL ends the whole connection, with
    // an ERROR line before it closes.
    oper->send(QStringLiteral("KILL Outlaw :gone"));
    QVERIFY(!outlaw->waitForLine(QRegularExpression(QStringLiteral("^ERROR :"))).isEmpty());
    QVERIFY(outlaw->waitForDisconnected());
}

void IrcNetworkTest::serverGoesAwayAndComesBack()
{
    const auto client = connected(m_network.fastPort(), QStringLiteral("Survivor"));
    QVERIFY(client);
    QVERIFY2(m_network.stopIrcd(), qPrintable(m_network.errorString()));
    QVERIFY(client->waitForDisconnected());
    IrcTestClient refused;
    // The lost client was on the fast port and this attempt goes to the ordinary one, so both are
    // shown to be down.
    QVERIFY(!refused.connectTo(m_network.port()));

    QVERIFY2(m_network.restartIrcd(), qPrintable(m_network.errorString()));
    const auto again = connected(m_network.fastPort(), QStringLiteral("Survivor"));
    QVERIFY(again);
    // Any notice will do: it shows that the services are back along with the server. The join
    // below then shows the same for the channel and its key.
    again->send(QStringLiteral("NICKSERV HELP"));
    QVERIFY(!again->waitForLine(fromNickServ(QString())).isEmpty());
    again->send(QStringLiteral("JOIN #gta2lb plinkus"));
    QVERIFY(!again->waitForLine(QRegularExpression(QStringLiteral(" JOIN :?#gta2lb$"))).isEmpty());
}

void IrcNetworkTest::secondServerHasTheKeyedChannel()
{
    const auto client = connected(m_network.ngircdPort(), QStringLiteral("Rotator"));
    QVERIFY(client);
    // The refusal proves that the key is set on this server too; a join with the right key alone
    // would also succeed on an open channel.
    client->send(QStringLiteral("JOIN #gta2lb wrong"));
    QVERIFY(!client->waitForLine(QRegularExpression(QStringLiteral(" 475 "))).isEmpty());
    client->send(QStringLiteral("JOIN #gta2lb plinkus"));
    QVERIFY(!client->waitForLine(QRegularExpression(QStringLiteral(" JOIN :?#gta2lb$"))).isEmpty());
}

void IrcNetworkTest::blackholeConnectHangs()
{
    BlackholePort blackhole;
    QVERIFY2(blackhole.isValid(), qPrintable(blackhole.errorString()));
    QTcpSocket socket;
    // Both spies are in place before the connect starts, so no signal can slip past them.
    QSignalSpy connectedSpy(&socket, &QTcpSocket::connected);
    QSignalSpy errorSpy(&socket, &QTcpSocket::errorOccurred);
    socket.connectToHost(blackhole.host(), blackhole.port());
    // Longer than the lobby's 10-second connection time-out.
    QVERIFY(!connectedSpy.wait(10500));
    // A refused or unreachable port would also never report a connection. No error and a socket
    // still in ConnectingState after 10.5 seconds tell a hanging connect from a failed one.
    QCOMPARE(errorSpy.count(), 0);
    QCOMPARE(socket.state(), QAbstractSocket::ConnectingState);
}

QTEST_GUILESS_MAIN(IrcNetworkTest)
#include "tst_irc_network.moc"
