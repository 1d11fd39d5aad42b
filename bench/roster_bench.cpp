// The roster under a channel's join burst: a 353 name list and one WHO reply per name, then the end of
// the WHO list (which sorts). The cost per name must not grow with the channel.
#include "bench_lobby.h"

#include "common/country_table.h"
#include "irc/dispatcher.h"
#include "irc/roster.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

struct Burst {
    QStringList names; // 353 lines of about 400 characters, as servers send them
    QStringList who;   // one 352 reply per name
    QString end = QStringLiteral(":irc.test 315 Tester #gta2lb :End of /WHO list.");
};

Burst burst(int names)
{
    const QStringList countries = {QStringLiteral("SI"), QStringLiteral("DE"), QStringLiteral("UK"), QStringLiteral("PL"), QStringLiteral("US"), QStringLiteral("ZZ")};
    Burst lines;
    QString list;
    for (int i = 0; i < names; ++i) {
        list += (i % 10 == 0 ? QStringLiteral("@") : QString()) + QStringLiteral("Player") + QString::number(i) + QLatin1Char(' ');
        if (list.size() > 400) {
            lines.names << QStringLiteral(":irc.test 353 Tester = #gta2lb :") + list.trimmed();
            list.clear();
        }
    }
    if (!list.isEmpty())
        lines.names << QStringLiteral(":irc.test 353 Tester = #gta2lb :") + list.trimmed();
    // The replies come in another order than the names, as a server's hash order would give them.
    for (int k = 0; k < names; ++k) {
        const int i = int((qint64(k) * 7919) % names);
        const QString nick = QStringLiteral("Player") + QString::number(i);
        lines.who << QStringLiteral(":irc.test 352 Tester #gta2lb ") + nick.toLower() + QStringLiteral(" 10.1.2.3 irc.test ") + nick
                         + QStringLiteral(" H :0 GTA2LB1491 R1 ") + countries.at(i % countries.size());
    }
    return lines;
}

// One 353 line holding every name, as a hostile or odd server might send it.
QString oneLine(int names)
{
    QString list;
    for (int i = 0; i < names; ++i)
        list += QStringLiteral("Player") + QString::number(i) + QLatin1Char(' ');
    return QStringLiteral(":irc.test 353 Tester = #gta2lb :") + list.trimmed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    BenchLobby bench;
    Dispatcher &dispatcher = bench.lobby().dispatcher();
    bench.lobby().roster().setFlagPictureCount(bench.lobby().countries().count());

    struct Figures {
        double names, who, end, total, oneLine;
    };
    Figures first{};
    out << "roster: 353 burst + WHO replies + 315 (sorts), best of 5, processor ns per name\n";
    // Sizes may be given on the command line, e.g. "roster_bench 50000" to profile one of them.
    QList<int> sizes;
    for (const QString &argument : app.arguments().mid(1))
        sizes << argument.toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 50000};
    for (const int names : std::as_const(sizes)) {
        const Burst lines = burst(names);
        Figures best{1e18, 1e18, 1e18, 1e18, 1e18};
        for (int run = 0; run < 5; ++run) {
            bench.reset();
            const qint64 start = cpuNanoseconds();
            for (const QString &line : lines.names)
                dispatcher.processCommand(line);
            const qint64 afterNames = cpuNanoseconds() - start;
            for (const QString &line : lines.who)
                dispatcher.processCommand(line);
            const qint64 afterWho = cpuNanoseconds() - start;
            dispatcher.processCommand(lines.end);
            const qint64 total = cpuNanoseconds() - start;
            best.names = std::min(best.names, double(afterNames) / names);
            best.who = std::min(best.who, double(afterWho - afterNames) / names);
            best.end = std::min(best.end, double(total - afterWho) / names);
            best.total = std::min(best.total, double(total) / names);
        }
        if (bench.lobby().roster().count() != names)
            out << "  WRONG COUNT " << bench.lobby().roster().count() << "\n";
        const QString single = oneLine(names);
        best.oneLine = double(bestOf(5, [&] { bench.reset(); }, [&] { dispatcher.processCommand(single); })) / names;
        if (first.total == 0)
            first = best;
        const auto figure = [&out](double value, double base) {
            out << QString::number(value, 'f', 0) << " (" << QString::number(value / base, 'f', 2) << "x)";
        };
        out << "  " << names << " names: total ";
        figure(best.total, first.total);
        out << " = names ";
        figure(best.names, first.names);
        out << " + who ";
        figure(best.who, first.who);
        out << " + sort ";
        figure(best.end, first.end);
        out << "; one 353 line with every name ";
        figure(best.oneLine, first.oneLine);
        out << "\n";
    }
    return 0;
}
