// What hostile traffic costs a signed-in lobby with its window open, on the real receive path from a
// loopback server, each case side by side with a harmless one in the same run:
//  - one 1 MiB line without a line break (dropped) against one ordinary line, each followed by a PING;
//  - 100 000 chat lines in one burst, then a PING: how long until the PONG, and the longest the
//    event loop went without turning (a window that long does not repaint or take clicks);
//  - 1 000 game announcements from 20 hosts with "Ping each player that hosts a game" on and off:
//    CPU time and the wait until the PONG behind them.
//
//   QT_QPA_PLATFORM=offscreen hostile_traffic_bench
#include "loopback_lobby.h"

#include "ui/main_window.h"
#include "settings/lobby_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Cost {
    double pongMs = 0;     // from the first byte sent to the PONG's arrival
    double stallMs = 0;    // the longest the event loop did not turn meanwhile
    double cpuMs = 0;
};

// Sends `bytes` and a PING behind them; measures until the lobby's PONG arrives.
Cost measure(LoopbackLobby &bench, const QByteArray &bytes, const QString &token)
{
    bool ponged = false;
    bench.watch = [&](const QString &line) {
        if (line == QStringLiteral("PONG :") + token)
            ponged = true;
    };
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    Cost cost;
    QTimer turns;
    turns.setInterval(5);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        cost.stallMs = std::max(cost.stallMs, double(clock.elapsed() - lastTurn));
        lastTurn = clock.elapsed();
    });
    const double cpuBefore = cpuSeconds();
    clock.start();
    turns.start();
    bench.server.sendRaw(bytes + "PING :" + token.toLatin1() + "\r\n");
    waitUntil([&] { return ponged; }, 120000);
    cost.pongMs = double(clock.nsecsElapsed()) / 1e6;
    cost.cpuMs = (cpuSeconds() - cpuBefore) * 1000;
    bench.watch = nullptr;
    return cost;
}

QString row(const QString &name, const Cost &cost)
{
    return name.leftJustified(52) + QStringLiteral("PONG after %1 ms, longest stall %2 ms, CPU %3 ms")
                                        .arg(cost.pongMs, 0, 'f', 1).arg(cost.stallMs, 0, 'f', 1).arg(cost.cpuMs, 0, 'f', 1);
}

// `count` announcements from `hosts` hosts in turn; every `brokenEvery`th has more fields than any
// lobby sends (0: none).
QByteArray announcements(int count, int hosts, int brokenEvery = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const bool broken = brokenEvery > 0 && i % brokenEvery == 0;
        bytes += ":Host" + QByteArray::number(i % hosts) + "!u@10.0.0." + QByteArray::number(i % hosts + 1)
                 + " NOTICE #gta2lb :LB1NL0N wil.mmpDowntown"
                 + (broken ? QByteArray("/a/b/c/d/e/f/g/h/i/j/k/l/") : "/1.491/-/round " + QByteArray::number(i) + "/") + "\r\n";
    }
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    LoopbackLobby bench;
    // The loopback server has no flood limit: without the allowance the figures are the lobby's own
    // handling, not the wait for the server's allowance that a real PONG may have.
    bench.lobby().session().setPacing({100000, 1000, 4});
    MainWindow window(bench.lobby().face());
    window.resize(900, 600);
    window.show();
    if (!bench.signIn()) {
        out << "sign-in failed\n";
        return 1;
    }
    QStringList names;
    for (int i = 0; i < 20; ++i)
        names << QStringLiteral("Host") + QString::number(i);
    bench.server.sendLine(QStringLiteral(":s 353 Tester = #gta2lb :") + names.join(QLatin1Char(' ')));
    waitUntil([] { return false; }, 300);

    const QByteArray prefix = ":Alice!a@h PRIVMSG #gta2lb :";
    out << row(QStringLiteral("one ordinary line"), measure(bench, prefix + "hello\r\n", QStringLiteral("a"))) << "\n";
    out << row(QStringLiteral("one 1 MiB line without a break"), measure(bench, prefix + QByteArray(1024 * 1024, 'x') + "\r\n", QStringLiteral("b"))) << "\n";

    const auto chatBurst = [&prefix](int lines) {
        QByteArray bytes;
        for (int i = 0; i < lines; ++i)
            bytes += prefix + "line " + QByteArray::number(i) + " of the burst\r\n";
        return bytes;
    };
    out << row(QStringLiteral("1 000 chat lines"), measure(bench, chatBurst(1000), QStringLiteral("c"))) << "\n";
    out << row(QStringLiteral("100 000 chat lines"), measure(bench, chatBurst(100000), QStringLiteral("d"))) << "\n";

    bench.lobby().settings().record().pingHostEnabled = 0;
    out << row(QStringLiteral("1 000 announcements, a third broken"), measure(bench, announcements(1000, 20, 3), QStringLiteral("g"))) << "\n";
    out << row(QStringLiteral("1 000 announcements, host pings off"), measure(bench, announcements(1000, 20), QStringLiteral("e"))) << "\n";
    bench.lobby().settings().record().pingHostEnabled = 1;
    out << row(QStringLiteral("1 000 announcements, host pings on"), measure(bench, announcements(1000, 20), QStringLiteral("f"))) << "\n";
    return 0;
}
