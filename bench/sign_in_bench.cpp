// Sign-in time on the test network, TLS with SASL against plain text with NickServ's password
// dialogue, alternating so that both see the same machine state. One registered account signs in
// each round, from Sign In until the player is in the channel and known by the account. Reports the
// medians and their ratio.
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

// Milliseconds from Sign In until in the channel and known by the account, or -1.
qint64 signInMs(const TestIrcNetwork &network, IrcTestClient &watcher, bool tls)
{
    LobbyHarness harness;
    harness.tlsAuthorities = QSslCertificate::fromPath(network.testAuthorityFile());
    Lobby &lobby = harness.create(network.fastPort(), kNick);
    if (tls)
        lobby.session().setServer(0, QStringLiteral("localhost:+") + QString::number(network.tlsPort(TestIrcNetwork::Certificate::Good)));
    lobby.session().setPassword(kPassword);
    // Done once the player is in the channel and known by the account, whichever way that came.
    const QString accountLine = tls ? QStringLiteral("Signed in to your account with SASL.")
                                    : QStringLiteral("Password accepted - you are now recognized.");
    QElapsedTimer clock;
    clock.start();
    lobby.session().signIn();
    if (!waitUntil([&] { return lobby.session().isLoginComplete() && harness.chatContains(accountLine); }, 30000)) {
        QTextStream(stderr) << (tls ? "TLS" : "plain") << " round did not sign in:\n  " << harness.chatTexts().join(QStringLiteral("\n  ")) << Qt::endl;
        return -1;
    }
    const qint64 ms = clock.elapsed();
    lobby.session().signOut();
    // The next round's nick is free only once the server has seen this one leave.
    if (watcher.waitForLine(QRegularExpression(QStringLiteral("^:") + kNick + QStringLiteral("!\\S+ QUIT")), 10000).isEmpty())
        return -1;
    return ms;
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
        if (!owner->registerWithNickServ(kPassword)) {
            out << "NickServ did not register " << kNick << Qt::endl;
            return 1;
        }
        owner->quit();
        owner->waitForDisconnected();
    }

    auto watcher = IrcTestClient::lobbyPlayer(network.fastPort(), QStringLiteral("BenchWatch"));
    if (!watcher) {
        out << "the watcher could not join" << Qt::endl;
        return 1;
    }
    QList<qint64> plain;
    QList<qint64> tls;
    for (int round = 0; round < rounds; ++round) {
        plain << signInMs(network, *watcher, false);
        tls << signInMs(network, *watcher, true);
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
