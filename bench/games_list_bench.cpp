// The games list under announcements: 2 000 hosts announce, then each re-announces 10 times with
// another map, through the dispatcher as the lines arrive. The cost per announcement must not grow
// with the rows (hash lookup by nick, only the changed row moves). Then sorting 2 000 rows by every column.
#include "bench_lobby.h"

#include "irc/dispatcher.h"
#include "irc/roster.h"
#include "protocol/games_list.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// The line depends only on host and round, so every run sends the same ones. Host 7 in round 1
// sends "LB3DERN map50.mmpMap number 92/1.491/net2/comment 1/": 7 % 4 is 3, (49 + 1) % 97 is 50
// and (91 + 1) % 101 is 92. The next round changes the map file, the map name and the comment, so
// a re-announcement always alters its row.
QString announcement(int host, int round)
{
    // Static, since main() calls this inside the timed loops and building the list each time would
    // add to every announcement's cost.
    static const QStringList countries = {QStringLiteral("SI"), QStringLiteral("DE"), QStringLiteral("UK"), QStringLiteral("PL"),
                                          QStringLiteral("US"), QStringLiteral("QQ")};
    return QStringLiteral(":Host") + QString::number(host) + QStringLiteral("!u@10.1.") + QString::number(host / 250) + QLatin1Char('.')
           + QString::number(host % 250) + QStringLiteral(" NOTICE #gta2lb :LB") + QString::number(host % 4) + countries.at(host % countries.size())
           + QStringLiteral("R") + (host % 3 ? QStringLiteral("N") : QStringLiteral("Y")) + QStringLiteral(" map") + QString::number((host * 7 + round) % 97)
           + QStringLiteral(".mmpMap number ") + QString::number((host * 13 + round) % 101) + QStringLiteral("/1.491/net") + QString::number(host % 5)
           + QStringLiteral("/comment ") + QString::number(round) + QLatin1Char('/');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    BenchLobby bench;
    Lobby &lobby = bench.lobby();
    Dispatcher &dispatcher = lobby.dispatcher();
    GamesList &games = lobby.games();
    constexpr int kHosts = 2000;
    constexpr int kRounds = 10;

    QStringList names;
    // Must match the nick that announcement() puts in front of its line, so that each host is
    // already in the roster when it announces.
    for (int i = 0; i < kHosts; ++i)
        names << QStringLiteral("Host") + QString::number(i);

    out << "games list: " << kHosts << " hosts announce, then re-announce " << kRounds << " times (processor time, best of 3)\n";
    for (int key : {0, 5}) {
        double firstPass = 1e18, rounds = 1e18, firstTenth = 1e18, lastTenth = 1e18;
        for (int run = 0; run < 3; ++run) {
            // Each run starts without games and with a fresh roster, and the sort is set while the
            // list is still empty, so none of this falls into the timing.
            games.clearGames();
            lobby.roster().clearPlayers();
            for (const QString &nick : std::as_const(names))
                lobby.roster().addPlayer(nick);
            games.setSort(key, Qt::AscendingOrder);
            qint64 start = cpuNanoseconds();
            qint64 tenth = 0, ninetenths = 0;
            for (int i = 0; i < kHosts; ++i) {
                dispatcher.processCommand(announcement(i, 0));
                // Taken after host 199, so it covers the first 200 rows. The second mark, after
                // host 1799, covers 1800, and the whole pass minus that mark is the cost of the
                // last 200. If the cost grew with the rows, the last figure would exceed the
                // first.
                if (i == kHosts / 10 - 1)
                    tenth = cpuNanoseconds() - start;
                if (i == kHosts - kHosts / 10 - 1)
                    ninetenths = cpuNanoseconds() - start;
            }
            const qint64 all = cpuNanoseconds() - start;
            const qint64 last = all - ninetenths;
            // Empties the chat history between the two passes, untimed, so the second does not
            // start with what the first left there.
            bench.lobby().chat().clear();
            start = cpuNanoseconds();
            for (int round = 1; round <= kRounds; ++round)
                for (int i = 0; i < kHosts; ++i)
                    dispatcher.processCommand(announcement(i, round));
            const qint64 again = cpuNanoseconds() - start;
            // Nanoseconds per announcement. Each figure keeps its own minimum, so the four printed
            // together may come from different runs.
            firstPass = std::min(firstPass, double(all) / kHosts);
            firstTenth = std::min(firstTenth, double(tenth) / (kHosts / 10));
            lastTenth = std::min(lastTenth, double(last) / (kHosts / 10));
            rounds = std::min(rounds, double(again) / (kHosts * kRounds));
        }
        // Re-announcing must replace a host's row, so 2000 rows have to remain after 22 000
        // announcements. Only the last of the three runs is checked, and a wrong count is reported
        // without stopping the bench.
        if (games.count() != kHosts)
            out << "  WRONG COUNT " << games.count() << "\n";
        out << "  sorted by column " << key << ": first announcements " << QString::number(firstPass / 1000, 'f', 1) << " us each ("
            << QString::number(1e9 / firstPass, 'f', 0) << "/s); re-announcements " << QString::number(rounds / 1000, 'f', 1) << " us each ("
            << QString::number(1e9 / rounds, 'f', 0) << "/s); new rows: the first 200 " << QString::number(firstTenth / 1000, 'f', 1)
            << " us each, the last 200 " << QString::number(lastTenth / 1000, 'f', 1) << " us each\n";
    }

    out << "sorting " << games.count() << " rows (best of 5, processor time per sort)\n";
    for (int column = 0; column < GamesList::kColumns; ++column) {
        Qt::SortOrder order = Qt::AscendingOrder;
        // The order flips before each timing, starting with descending, so from the second run on
        // a sort begins with rows in the opposite order of the same column. Repeating one order
        // would time a list that is already sorted.
        const qint64 ns = bestOf(5, [&] { order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder; },
                                 [&] { games.setSort(column, order); });
        out << "  column " << column << " (" << games.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() << "): "
            << QString::number(double(ns) / 1e6, 'f', 2) << " ms\n";
    }
    return 0;
}
