// Hosting: from GTA2's first answer to the probe until the game's announcement reaches the IRC server.
// The probe listens on a free port with its timer on; "GTA2" connects there and sends its reply, and a
// loopback stand-in for the server stamps the announcement line as it reads it. Between rounds the
// probe hears nothing for five short ticks, which withdraws the game and readies it for the next
// first answer, as when GTA2 stops hosting.
//
// The probe sends its request once a tick (1000 ms) and GTA2 answers in its own time, so a hosted
// game is announced at most one tick + GTA2's answer + the latency measured here after it is up.
//
//   probe_announce_bench [rounds]
#include "loopback_lobby.h"
#include "median.h"
#include "wait_until.h"

#include "net/probe_gta2.h"
#include "protocol/hosted_game.h"
#include "protocol/lobby_protocol.h"

#include <QNetworkDatagram>
#include <QTextStream>
#include <QUdpSocket>

namespace {

const QString kWithdrawal = QStringLiteral("NOTICE #gta2lb :C");
constexpr int kShortTickMs = 10;

QString ms(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 3) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 50;

    LoopbackLobby bench;
    if (!bench.signIn()) {
        out << "sign-in on the loopback server failed\n";
        return 1;
    }
    Lobby &lobby = bench.lobby();
    ProbeGta2 &probe = lobby.probe();
    HostedGame game;
    game.mapDescription = QStringLiteral("Downtown Deathmatch");
    game.mmpFile = QStringLiteral("wil.mmp");
    game.comment = QStringLiteral("bench");
    lobby.protocol().setHostedGame(game);
    const QString announcement = lobby.protocol().announcementLine(QStringLiteral("#gta2lb"));

    // The probe's requests go to a stand-in enumeration service that only counts them: GTA2's answer is
    // played below, at a moment the bench chooses.
    QUdpSocket service;
    service.bind(QHostAddress::LocalHost, 0);
    int requests = 0;
    QObject::connect(&service, &QUdpSocket::readyRead, [&] {
        while (service.hasPendingDatagrams()) {
            service.receiveDatagram();
            ++requests;
        }
    });
    probe.setEnumerationPort(service.localPort());
    if (!probe.startListening(0)) {
        out << "the probe could not listen\n";
        return 1;
    }
    probe.setTimerEnabled(true);

    QElapsedTimer clock;
    clock.start();
    qint64 announcedAt = -1;
    bool withdrawn = false;
    bench.watch = [&](const QString &line) {
        if (line == announcement && announcedAt < 0)
            announcedAt = clock.nsecsElapsed();
        else if (line == kWithdrawal)
            withdrawn = true;
    };
    bool silent = false;
    QObject::connect(&probe, &ProbeGta2::gameSilent, [&] { silent = true; });

    QList<qint64> latencies;
    for (int round = 0; round < rounds; ++round) {
        announcedAt = -1;
        QTcpSocket gta2;
        const qint64 answeredAt = clock.nsecsElapsed();
        gta2.connectToHost(QHostAddress::LocalHost, probe.listeningPort());
        if (!gta2.waitForConnected(5000)) {
            out << "round " << round << ": could not reach the probe\n";
            return 1;
        }
        // The probe counts the arrival, not what GTA2 says.
        gta2.write(QByteArrayLiteral("GTA2 session reply"));
        gta2.flush();
        if (!waitUntil([&] { return announcedAt >= 0; }, 5000)) {
            out << "round " << round << ": no announcement\n";
            return 1;
        }
        latencies << announcedAt - answeredAt;
        gta2.disconnectFromHost();

        // Five silent ticks: the game is withdrawn and the next answer is a first one again.
        silent = withdrawn = false;
        probe.setTickInterval(kShortTickMs);
        if (!waitUntil([&] { return silent && withdrawn && probe.probeConnections() == 0; }, 5000)
            || lobby.protocol().hostedGame().gameAnnounced()) {
            out << "round " << round << ": the game was not withdrawn\n";
            return 1;
        }
        probe.setTickInterval(ProbeGta2::kTickMs);
    }

    const qint64 laterWorst = *std::max_element(latencies.begin() + 1, latencies.end());
    const qint64 worst = std::max(latencies.first(), laterWorst);
    out << "probe to announcement: " << rounds << " rounds, GTA2's first answer until the NOTICE reaches the server (wall time)\n"
        << "  median " << ms(median(latencies)) << ", max " << ms(worst) << "\n"
        << "  first round (right after the sign-in's lines) " << ms(latencies.first()) << ", the other rounds' max " << ms(laterWorst) << "\n"
        << "  the probe's timer was on throughout (" << requests << " requests sent, most on the short ticks between rounds)\n"
        << "  end to end, a hosted game is announced within one tick (" << ProbeGta2::kTickMs
        << " ms) + GTA2's own answer time + this latency (max " << ms(worst) << ")\n";
    return 0;
}
