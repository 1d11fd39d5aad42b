// Sign-in time on the test network, TLS with SASL against plain text with NickServ's password
// dialogue, alternating so that both see the same machine state. One registered account signs in
// each round, from Sign In until the first name list ("Login complete"). Reports the medians and
// their ratio.
//
//   sign_in_bench [rounds]    (needs InspIRCd and Anope: scripts/install-deps.sh)
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc_test_client.h"
#include "lobby_harness.h"
#include "median.h"
#include "test_irc_network.h"
#include "wait_until.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSslCertificate>
#include <QTextStream>

namespace {

const QString kNick = QStringLiteral("Bencher");
const QString kPassword = QStringLiteral("bench-pw");

// Milliseconds from Sign In to the login, or -1.
qint64 signInMs(const TestIrcNetwork &network, bool tls)
{
    LobbyHarness harness;
    harness.tlsAuthorities = QSslCertificate::fromPath(network.testAuthorityFile());
    Lobby &lobby = harness.create(network.fastPort(), kNick);
    if (tls)
        lobby.session().setServer(0, QStringLiteral("localhost:+") + QString::number(network.tlsPort(TestIrcNetwork::Certificate::Good)));
    lobby.session().setPassword(kPassword);
    QElapsedTimer clock;
    clock.start();
    lobby.session().signIn();
    if (!waitUntil([&] { return lobby.session().isLoginComplete(); }, 30000))
        return -1;
    const qint64 ms = clock.elapsed();
    // The account must have been signed in the way the round measures.
    const bool sasl = lobby.session().capNegotiation().isSignedIn();
    const bool nickServ = harness.chatContains(QStringLiteral("Sending your IRC password to NICKSERV."));
    lobby.session().signOut();
    // NickServ forgets the nick only once the server has seen it leave.
    waitUntil([] { return false; }, 300);
    return sasl == tls && nickServ == !tls ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    QTextStream out(stdout);

    TestIrcNetwork network;
    if (!network.start()) {
        out << "the test network did not start: " << network.errorString() << Qt::endl;
        return 1;
    }
    {
        auto owner = IrcTestClient::lobbyPlayer(network.fastPort(), kNick, false);
        if (!owner) {
            out << "could not register " << kNick << Qt::endl;
            return 1;
        }
        owner->send(QStringLiteral("NICKSERV REGISTER ") + kPassword + QStringLiteral(" bench@example.net"));
        owner->waitForLine(QRegularExpression(QStringLiteral("NickServ.*registered")), 10000);
        owner->quit();
        owner->waitForDisconnected();
    }

    QList<qint64> plain;
    QList<qint64> tls;
    for (int round = 0; round < rounds; ++round) {
        plain << signInMs(network, false);
        tls << signInMs(network, true);
        if (plain.last() < 0 || tls.last() < 0) {
            out << "round " << round + 1 << " failed (plain " << plain.last() << " ms, TLS " << tls.last() << " ms)" << Qt::endl;
            return 1;
        }
    }
    const qint64 plainMs = median(plain);
    const qint64 tlsMs = median(tls);
    out << "sign-in, median of " << rounds << " rounds:" << Qt::endl;
    out << "  plain text + NickServ: " << plainMs << " ms" << Qt::endl;
    out << "  TLS + SASL:            " << tlsMs << " ms" << Qt::endl;
    out << "  ratio TLS+SASL / plain: " << QString::number(double(tlsMs) / double(qMax<qint64>(plainMs, 1)), 'f', 2) << Qt::endl;
    return 0;
}
