// The lobby on the test network's TLS ports: a sign-in whose certificate passes chats with players
// on the plain port, a refused certificate is told in one line and the next server is tried, a
// certificate the player trusts by its fingerprint is taken, and SASL signs in to the account over
// TLS or falls back to NickServ.

#include "core/lobby.h"
#include "irc/chat_commands.h"
#include "irc/irc_session.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "settings/lobby_settings_store.h"
#include "test_irc_network.h"

#include <QSslCertificate>
#include <QTest>

using Certificate = TestIrcNetwork::Certificate;

namespace {

QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern);
}

// Looks for the beginning of a line, for messages that end in text the test cannot know, such as
// an expiry date. The list is kept in a local variable so that begin() and end() belong to the
// same object.
bool chatHasLineStarting(const LobbyHarness &harness, const QString &start)
{
    const QStringList texts = harness.chatTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.startsWith(start); });
}

} // namespace

// The network is started once and offers one TLS port per kind of certificate, and tlsEntry()
// turns such a port into a server entry. Cases put that entry into slot 0, sign in and read the
// outcome from the chat. createLobby() also passes the plain fast port, which applies to entries
// that name no port of their own and is where the simulated players connect.
class TestTlsSignIn : public QObject {
    Q_OBJECT

private:
    TestIrcNetwork m_network;
    int m_nickCounter = 0;

    QString uniqueNick(const QString &stem) { return stem + QString::number(++m_nickCounter); }

    // Builds an entry such as "localhost:+6697 (TLS)", where the plus sign marks the port as a TLS
    // port. The rest is appended as it is, so callers begin it with a space.
    QString tlsEntry(Certificate certificate, const QString &rest = QString()) const
    {
        return QStringLiteral("localhost:+") + QString::number(m_network.tlsPort(certificate)) + rest;
    }

    // A lobby that trusts the test network's authority, as the system trusts the public ones.
    Lobby &createLobby(LobbyHarness &harness, const QString &nick)
    {
        // Assigned before create(), so the authorities are in place when the lobby is built.
        harness.tlsAuthorities = QSslCertificate::fromPath(m_network.testAuthorityFile());
        return harness.create(m_network.fastPort(), nick);
    }

    // Registers a nick and frees it again, so a lobby can sign in under it. True means that the
    // registration worked and the client is gone.
    bool registerNick(const QString &nick, const QString &password)
    {
        auto owner = IrcTestClient::lobbyPlayer(m_network.fastPort(), nick, false);
        if (!owner)
            return false;
        const bool registered = owner->registerWithNickServ(password);
        owner->quit();
        // The wait stands first because && would skip it after a failed registration, and the
        // function would return with the client still connected.
        return owner->waitForDisconnected() && registered;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
        // A port of 0 would mean that the network runs without its TLS side, and the cases would
        // then fail with misleading messages.
        QVERIFY(m_network.tlsPort(Certificate::Good) != 0);
        // With an empty list of authorities even the good certificate would be refused as one from
        // an unknown issuer.
        QVERIFY(!QSslCertificate::fromPath(m_network.testAuthorityFile()).isEmpty());
    }

    void chatOverTlsWithAPlayerOnThePlainPort()
    {
        auto bob = IrcTestClient::lobbyPlayer(m_network.fastPort(), uniqueNick(QStringLiteral("Bob")));
        QVERIFY(bob);
        LobbyHarness harness;
        const QString nick = uniqueNick(QStringLiteral("Secure"));
        Lobby &lobby = createLobby(harness, nick);
        lobby.session().setServer(0, tlsEntry(Certificate::Good, QStringLiteral(" (TLS)")));
        lobby.session().signIn();
        QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 15000));
        // The line repeats the whole entry and then names the port. With port 6697 it reads
        // "Connecting to server: localhost:+6697 (TLS) port 6697 with TLS".
        QVERIFY(harness.chatContains(QStringLiteral("Connecting to server: ") + tlsEntry(Certificate::Good, QStringLiteral(" (TLS)"))
                                     + QStringLiteral(" port ") + QString::number(m_network.tlsPort(Certificate::Good)) + QStringLiteral(" with TLS")));

        bob->send(QStringLiteral("PRIVMSG #gta2lb :hello there"));
        QVERIFY(harness.waitForChat(QLatin1Char('<') + bob->nick() + QStringLiteral("> hello there")));
        QCOMPARE(lobby.commands().send(QStringLiteral("hi all")), QString());
        QVERIFY(!bob->waitForLine(re(QStringLiteral("^:") + nick + QStringLiteral("!\\S+ PRIVMSG #gta2lb :hi all$"))).isEmpty());
    }

    // Each reason is the start of the expected text. The expired row stops before the date and the
    // unknown issuer row after the opening bracket, since what follows depends on the certificate.
    void refusedCertificateMovesToTheNextServer_data()
    {
        QTest::addColumn<Certificate>("certificate");
        QTest::addColumn<QString>("reason");
        QTest::newRow("expired") << Certificate::Expired << QStringLiteral("its certificate expired on ");
        QTest::newRow("wrong name") << Certificate::WrongName
                                    << QStringLiteral("its certificate is made out for another name (wrong.lobbytest.invalid)");
        QTest::newRow("unknown issuer") << Certificate::UnknownIssuer
                                        << QStringLiteral("its certificate was issued by an authority this computer does not trust (");
    }

    // Slot 0 holds a server whose certificate is refused, slot 1 the plain port of the same
    // network. The lobby has to explain the refusal, move on by itself and complete the login on
    // slot 1.
    void refusedCertificateMovesToTheNextServer()
    {
        QFETCH(Certificate, certificate);
        QFETCH(QString, reason);
        LobbyHarness harness;
        Lobby &lobby = createLobby(harness, uniqueNick(QStringLiteral("Careful")));
        // Reconnect lets the lobby try the next server without a second signIn().
        lobby.settings().record().reconnect = 1;
        lobby.session().setServer(0, tlsEntry(certificate, QStringLiteral(" (refused)")));
        lobby.session().setServer(1, QStringLiteral("127.0.0.1 (plain)"));
        lobby.session().signIn();

        const QString refusal = QStringLiteral("The server localhost (port ") + QString::number(m_network.tlsPort(certificate))
                                + QStringLiteral(") was not used: ") + reason;
        QTRY_VERIFY_WITH_TIMEOUT(chatHasLineStarting(harness, refusal), 15000);
        QVERIFY(harness.waitForChat(QStringLiteral("Server changed to: 127.0.0.1 (plain)"), 10000));
        QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 15000));
        const QStringList texts = harness.chatTexts();
        // The polling check above has already seen a line with this start, so the search finds one
        // and the iterator can be dereferenced.
        const auto line = std::find_if(texts.begin(), texts.end(), [&](const QString &text) { return text.startsWith(refusal); });
        QVERIFY(line->contains(QLatin1String(". Nothing was sent to it. If you know this is the server's own certificate, trust it by adding sha256=")));
        // Counts the refusals over the whole sign-in: the refused server must be reported once,
        // not once per error or attempt.
        QCOMPARE(texts.filter(QStringLiteral("was not used")).size(), 1);
    }

    // Uses the certificate that the unknown issuer row above sees refused. The entry differs by
    // its sha256= part, so the login here rests on the fingerprint alone.
    void trustedFingerprintIsTaken()
    {
        LobbyHarness harness;
        Lobby &lobby = createLobby(harness, uniqueNick(QStringLiteral("Pinned")));
        lobby.session().setServer(0, tlsEntry(Certificate::UnknownIssuer, QStringLiteral(" sha256=") + m_network.sha256(Certificate::UnknownIssuer)
                                                                         + QStringLiteral(" (own certificate)")));
        lobby.session().signIn();
        QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 15000));
        // The lines are joined because contains() on the list would compare whole lines, while
        // this looks for words inside any of them.
        QVERIFY(!harness.chatTexts().join(QLatin1Char('\n')).contains(QLatin1String("was not used")));
    }

    // Another certificate's fingerprint trusts nothing: the unknown issuer is refused as before.
    void otherFingerprintTrustsNothing()
    {
        LobbyHarness harness;
        Lobby &lobby = createLobby(harness, uniqueNick(QStringLiteral("Wary")));
        // The port presents one certificate while the entry names the fingerprint of another. A
        // lobby that merely checked for the presence of sha256= would log in here.
        lobby.session().setServer(0, tlsEntry(Certificate::UnknownIssuer, QStringLiteral(" sha256=") + m_network.sha256(Certificate::Good)));
        lobby.session().signIn();
        QTRY_VERIFY_WITH_TIMEOUT(chatHasLineStarting(harness, QStringLiteral("The server localhost (port ")), 15000);
        QVERIFY(!lobby.session().isLoginComplete());
    }

    void saslOverTls_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("right password") << true;
        QTest::newRow("wrong password falls back to NickServ") << false;
    }

    // Registers the account on the plain port, then signs in over TLS with the password set. The
    // right password is settled by SASL before the login; a wrong one is tried by SASL and then
    // once more through NickServ, whose refusal ends the connection.
    void saslOverTls()
    {
        QFETCH(bool, rightPassword);
        const QString nick = uniqueNick(QStringLiteral("Account"));
        QVERIFY(registerNick(nick, QStringLiteral("secret1")));
        LobbyHarness harness;
        Lobby &lobby = createLobby(harness, nick);
        lobby.session().setServer(0, tlsEntry(Certificate::Good));
        lobby.session().setPassword(rightPassword ? QStringLiteral("secret1") : QStringLiteral("wrong"));
        lobby.session().signIn();

        if (rightPassword) {
            QVERIFY2(harness.waitForChat(QStringLiteral("Signed in to your account with SASL."), 15000), qPrintable(harness.chatTexts().join(u'\n')));
            QVERIFY(harness.waitForChat(QStringLiteral("Login complete"), 15000));
            QVERIFY(lobby.session().capNegotiation().isSignedIn());
            // NickServ knows the player already: it asks for no password.
            QVERIFY(!harness.chatContains(QStringLiteral("Sending your IRC password to NICKSERV.")));
        } else {
            // Only the beginning is compared, as the message goes on with the server's own reason.
            QTRY_VERIFY_WITH_TIMEOUT(chatHasLineStarting(harness, QStringLiteral("The SASL sign-in failed")), 15000);
            QVERIFY(harness.waitForChat(QStringLiteral("Sending your IRC password to NICKSERV."), 15000));
            QVERIFY(harness.waitForChat(QStringLiteral("Password incorrect."), 10000));
            QVERIFY(harness.waitForChat(QStringLiteral("Disconnected")));
        }
    }

    void cleanupTestCase() { m_network.stop(); }
};

// A QCoreApplication is enough for these cases, so they run without a display.
QTEST_GUILESS_MAIN(TestTlsSignIn)
#include "tst_tls_sign_in.moc"
