// The capability talk and the SASL sign-in before registration, against a loopback line server that
// plays the server's part line by line: what the lobby answers, what it tells the player, and that the
// talk always ends so that registration goes on.

#include "core/lobby.h"
#include "irc/cap_negotiation.h"
#include "irc/irc_session.h"
#include "line_server.h"
#include "lobby_harness.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// base64 of "Tester\0Tester\0secret1"
const QString kPayload = QStringLiteral("VGVzdGVyAFRlc3RlcgBzZWNyZXQx");

// Gives a password of an exact length, for the row in which the length of the encoded payload
// matters.
QString fill(int count)
{
    return QString(count, QLatin1Char('p'));
}

} // namespace

// Each dialogue row is a script that dialogue() plays against a LineServer: it sends the server's
// lines and compares the lobby's lines one by one, by their position in the list of received
// lines. A line too many therefore fails a row just as a wrong one does. The last case covers a
// server that stops answering, which a script of lines cannot express.
class TestCapNegotiation : public QObject {
    Q_OBJECT

private slots:
    // Each dialogue line is "S: " (the server sends it) or "C: " (the lobby's next line, exactly).
    void dialogue_data()
    {
        // The options follow the address directly, so they begin with a space. An empty chatLine
        // means that the player must be told nothing about SASL.
        QTest::addColumn<QString>("entryOptions");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("dialogue");
        QTest::addColumn<QString>("chatLine");

        // Lets the lobby send the password over this unencrypted test connection. The row without
        // the option shows that SASL is otherwise passed over.
        const QString allowed = QStringLiteral(" sasl-without-tls");
        const QString secret = QStringLiteral("secret1");
        const QString failedTail = QStringLiteral(" Signing in through NickServ instead.");
        // Numeric 421 rejects the CAP command itself. There is no talk to close, so the script
        // expects no CAP END.
        QTest::newRow("server without CAP") << QString() << secret
            << QStringList{u"S: :s 421 * CAP :Unknown command"_s, u"S: :s 001 Tester :Welcome Tester!u@h"_s} << QString();
        QTest::newRow("CAP without SASL") << allowed << secret
            << QStringList{u"S: :s CAP * LS :multi-prefix away-notify"_s, u"C: CAP END"_s} << QString();
        // The complete exchange. PLAIN is picked from the offered list, and the payload goes out
        // only after the server's "+". The colon in "AUTHENTICATE :+" merely marks a last
        // parameter, so it means the same as the form without it used in other rows.
        QTest::newRow("SASL accepted") << allowed << secret
            << QStringList{u"S: :s CAP * LS :multi-prefix sasl=PLAIN,EXTERNAL"_s, u"C: CAP REQ :sasl"_s, u"S: :s CAP * ACK :sasl"_s,
                           u"C: AUTHENTICATE PLAIN"_s, u"S: AUTHENTICATE :+"_s, u"C: AUTHENTICATE "_s + kPayload,
                           u"S: :s 900 * Tester!u@h Tester :You are now logged in as Tester"_s, u"S: :s 903 * :SASL authentication successful"_s,
                           u"C: CAP END"_s}
            << QStringLiteral("Signed in to your account with SASL.");
        // The asterisk before the list says that more lines follow. The lobby has to wait for the
        // last one: judging by the first line alone, it would find no sasl and send CAP END.
        // Without a value the offer names no mechanisms, and the lobby still asks for it.
        QTest::newRow("LS over several lines, sasl without a value") << allowed << secret
            << QStringList{u"S: :s CAP * LS * :multi-prefix away-notify"_s, u"S: :s CAP * LS :sasl"_s, u"C: CAP REQ :sasl"_s} << QString();
        QTest::newRow("wrong password falls back to NickServ") << allowed << secret
            << QStringList{u"S: :s CAP * LS :sasl"_s, u"C: CAP REQ :sasl"_s, u"S: :s CAP * ACK :sasl"_s, u"C: AUTHENTICATE PLAIN"_s,
                           u"S: AUTHENTICATE +"_s, u"C: AUTHENTICATE "_s + kPayload, u"S: :s 904 * :SASL authentication failed"_s, u"C: CAP END"_s,
                           // A server that asks again gets nothing: one try per connection.
                           u"S: AUTHENTICATE +"_s, u"S: :s 904 * :SASL authentication failed"_s}
            << QStringLiteral("The SASL sign-in failed: SASL authentication failed.") + failedTail;
        QTest::newRow("SASL refused") << allowed << secret
            << QStringList{u"S: :s CAP * LS :sasl"_s, u"C: CAP REQ :sasl"_s, u"S: :s CAP * NAK :sasl"_s, u"C: CAP END"_s}
            << QStringLiteral("The server refused SASL.") + failedTail;
        // Numeric 902 comes in place of the "+", so the talk ends without the payload being sent.
        QTest::newRow("nick locked") << allowed << secret
            << QStringList{u"S: :s CAP * LS :sasl"_s, u"C: CAP REQ :sasl"_s, u"S: :s CAP * ACK :sasl"_s, u"C: AUTHENTICATE PLAIN"_s,
                           u"S: :s 902 * :You must use a nick assigned to you."_s, u"C: CAP END"_s}
            << QStringLiteral("The SASL sign-in failed: You must use a nick assigned to you.") + failedTail;
        // In this row and the next two SASL is offered but cannot be used: no PLAIN, no password,
        // or no TLS and no permission to do without. The lobby ends the talk at once and the
        // player is told nothing.
        QTest::newRow("PLAIN not offered") << allowed << secret
            << QStringList{u"S: :s CAP * LS :sasl=EXTERNAL"_s, u"C: CAP END"_s} << QString();
        QTest::newRow("no password stored") << allowed << QString()
            << QStringList{u"S: :s CAP * LS :sasl=PLAIN"_s, u"C: CAP END"_s} << QString();
        QTest::newRow("plain text connection keeps the password") << QString() << secret
            << QStringList{u"S: :s CAP * LS :sasl=PLAIN"_s, u"C: CAP END"_s} << QString();
        // SASL sends its payload in pieces of 400 characters, and a last piece of exactly 400
        // needs a closing "+" to show that nothing follows. Two names with their NULs take 14
        // bytes, and 14 + 284 = 298 bytes become 100 groups of 4 characters, which is 400. The
        // explicit length 14 is needed because the text contains NULs.
        QTest::newRow("payload of exactly one piece ends with +") << allowed << fill(284)
            << QStringList{u"S: :s CAP * LS :sasl"_s, u"C: CAP REQ :sasl"_s, u"S: :s CAP * ACK :sasl"_s, u"C: AUTHENTICATE PLAIN"_s,
                           u"S: :s AUTHENTICATE +"_s, u"C: AUTHENTICATE "_s + QString::fromLatin1(QByteArray("Tester\0Tester\0", 14).append(fill(284).toLatin1()).toBase64()),
                           u"C: AUTHENTICATE +"_s}
            << QString();
        // The server completes registration while the lobby waits for the "+". It is too late for
        // CAP END, so the script expects none, but the player is told why NickServ takes over.
        QTest::newRow("welcome before the talk ends") << allowed << secret
            << QStringList{u"S: :s CAP * LS :sasl"_s, u"C: CAP REQ :sasl"_s, u"S: :s CAP * ACK :sasl"_s, u"C: AUTHENTICATE PLAIN"_s,
                           u"S: :s 001 Tester :Welcome Tester!u@h"_s}
            << QStringLiteral("The server ended registration before the SASL sign-in finished.") + failedTail;
    }

    void dialogue()
    {
        QFETCH(QString, entryOptions);
        QFETCH(QString, password);
        QFETCH(QStringList, dialogue);
        QFETCH(QString, chatLine);

        LobbyHarness harness;
        LineServer server;
        // No nick is given here, so the harness supplies one. The payloads in the rows are built
        // for the nick Tester and depend on that default.
        Lobby &lobby = harness.create(server.port());
        lobby.session().setServer(0, QStringLiteral("127.0.0.1") + entryOptions + QStringLiteral(" (test)"));
        lobby.session().setPassword(password);
        lobby.session().signIn();
        QVERIFY(server.waitForClient());
        QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull());
        // CAP LS has to come before the other registration lines, since it makes a server that
        // knows CAP hold registration open until CAP END.
        QCOMPARE(server.received().first(), QStringLiteral("CAP LS 302"));

        // USER has arrived, so the opening lines are complete. From here next is the index of the
        // first line not yet compared, and it moves on by one for each "C: " step.
        qsizetype next = server.received().size();
        for (const QString &step : std::as_const(dialogue)) {
            if (step.startsWith(QLatin1String("S: "))) {
                server.sendLine(step.mid(3));
                continue;
            }
            const QString expected = step.mid(3);
            // The pattern accepts any line that is not empty. A wrong answer is thus compared at
            // once and shown next to the expected one, instead of running into the time-out.
            QVERIFY2(!server.waitForLine(QRegularExpression(QStringLiteral(".")), 5000, next).isNull(), qPrintable(expected));
            QCOMPARE(server.received().at(next), expected);
            ++next;
        }
        // Nothing else was sent on the way: the next line answers the closing ping.
        server.sendLine(QStringLiteral("PING :end"));
        QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^PONG :end$")), 5000, next).isNull());
        // A stray line would take this place: after an unexpected CAP END, for example, the PONG
        // would stand at next + 1 and the comparison would fail.
        QCOMPARE(server.received().at(next), QStringLiteral("PONG :end"));

        // Every line after registration's was compared above, so a password that went out where it
        // should not has failed its row already. What the player was told of SASL:
        QCOMPARE(harness.chatTexts().filter(QStringLiteral("SASL")), chatLine.isEmpty() ? QStringList() : QStringList{chatLine});
    }

    // A server that offers SASL and then falls silent does not keep the player from registering.
    void silentServerEndsTheTalk()
    {
        LobbyHarness harness;
        LineServer server;
        Lobby &lobby = harness.create(server.port());
        lobby.session().setServer(0, QStringLiteral("127.0.0.1 sasl-without-tls"));
        lobby.session().setPassword(QStringLiteral("secret1"));
        // Shortens the wait to 200 ms, before signIn() so that it applies from the start of the
        // talk.
        lobby.session().capNegotiation().setTimeoutForTest(200);
        lobby.session().signIn();
        QVERIFY(server.waitForClient());
        QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^USER "))).isNull());
        server.sendLine(QStringLiteral(":s CAP * LS :sasl"));
        QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^CAP REQ :sasl$"))).isNull());
        // Taken after CAP REQ has arrived, so the CAP END awaited next must be a later line, sent
        // without any further word from the server.
        const qsizetype from = server.received().size();
        QVERIFY(!server.waitForLine(QRegularExpression(QStringLiteral("^CAP END$")), 5000, from).isNull());
        QVERIFY(harness.chatContains(QStringLiteral("The server did not finish the SASL sign-in. Signing in through NickServ instead.")));
        QVERIFY(!lobby.session().capNegotiation().isActive());
    }
};

QTEST_GUILESS_MAIN(TestCapNegotiation)
#include "tst_cap_negotiation.moc"
