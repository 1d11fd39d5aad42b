// Finding links in one long hostile word: an address followed by a run of closing brackets, at 64 KiB
// and at 1 MiB side by side. The cost per character must not grow with the length (ratio near 1).
//
//   link_finder_bench
#include "common/link_finder.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

double nanosecondsPerCharacter(qsizetype brackets)
{
    const QString line = QStringLiteral("see http://a.b/") + QString(brackets, QLatin1Char(')'));
    QElapsedTimer clock;
    clock.start();
    qsizetype found = 0;
    for (int run = 0; run < 5; ++run)
        found += LinkFinder::find(line).size();
    if (found != 5)
        qFatal("the address was not found");
    return double(clock.nsecsElapsed()) / 5 / double(line.size());
}

} // namespace

int main()
{
    QTextStream out(stdout);
    const double small = nanosecondsPerCharacter(64 * 1024);
    const double large = nanosecondsPerCharacter(1024 * 1024);
    out << "link finding, an address and a run of ')': " << QString::number(small, 'f', 2) << " ns/char at 64 KiB, "
        << QString::number(large, 'f', 2) << " ns/char at 1 MiB, ratio " << QString::number(large / small, 'f', 2) << "\n";
    return 0;
}
