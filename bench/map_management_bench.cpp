// The create-game window's map handling over a large collection: building the map list from "data"
// and, past GTA2's limit, from "data/tempMMP" as the real set-up does; and keeping only keep.ini's maps
// in "data", the rest moved to "data/tempMMP". Collections of 200 and 2 000 map files are measured side
// by side in one run; the cost per map file must not grow with the collection (ratio near 1).
//
//   map_management_bench [runs]
#include "bench_gta2_folder.h"
#include "bench_lobby.h"
#include "counting_sinks.h"
#include "median.h"
#include "sorted_map_lister.h"

#include "gta2/checked_files.h"
#include "gta2/map_folder_choice.h"
#include "gta2/map_keeper.h"
#include "gta2/map_list_builder.h"
#include "gta2/map_paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// One collection with the map handling's collaborators.
struct Collection {
    explicit Collection(int maps) : folder(maps), paths(folder.gta2Folder(), lister, chat), files(chat) {}

    MapList build(MapFolder from) { return MapListBuilder(paths, status, chat).build(from); }
    void keep()
    {
        MapKeeper(paths, files, folder.lobbyFolder(), status, chat, [this](const QString &) { ++reports; }).keepMaps(QStringLiteral("-"));
    }

    BenchGta2Folder folder;
    SortedMapLister lister;
    KeptStatus status;
    KeptChat chat;
    MapPaths paths;
    CheckedFiles files;
    int reports = 0;
    QList<qint64> timings;
    QList<qint64> wallTimings;
};

qint64 timed(const std::function<void()> &work)
{
    const qint64 start = cpuNanoseconds();
    work();
    return cpuNanoseconds() - start;
}

QString perFile(qint64 ns, int files)
{
    return QString::number(double(ns) / files / 1000, 'f', 2) + QStringLiteral(" us/file");
}

// "200 files 1.20 ms (6.00 us/file); 2000 files ...; per file 2000:200 = 1.02"
QString figures(Collection &small, Collection &large)
{
    const qint64 a = median(small.timings), b = median(large.timings);
    const double ratio = (double(b) / large.folder.count()) / (double(a) / small.folder.count());
    return QString::number(small.folder.count()) + QStringLiteral(" files ") + QString::number(a / 1e6, 'f', 2) + QStringLiteral(" ms (")
           + perFile(a, small.folder.count()) + QStringLiteral("); ") + QString::number(large.folder.count()) + QStringLiteral(" files ")
           + QString::number(b / 1e6, 'f', 2) + QStringLiteral(" ms (") + perFile(b, large.folder.count()) + QStringLiteral("); per file ")
           + QString::number(large.folder.count()) + QLatin1Char(':') + QString::number(small.folder.count()) + QStringLiteral(" = ")
           + QString::number(ratio, 'f', 2);
}

bool check(QTextStream &out, bool ok, const QString &what)
{
    if (!ok)
        out << "  WRONG: " << what << "\n";
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    Collection small(200), large(2000);
    Collection *const both[] = {&small, &large};

    out << "map management: " << small.folder.count() << " and " << large.folder.count()
        << " map files side by side (processor time, median of " << runs << ")\n";

    // The map list straight from "data", every map there.
    for (int run = 0; run < runs; ++run) {
        for (Collection *c : both) {
            int rows = 0;
            c->timings << timed([&] { rows = c->build(MapFolder::Data).rowCount(); });
            check(out, rows == c->folder.count(), QStringLiteral("%1 rows from data/").arg(rows));
        }
    }
    out << "  map list from data/: " << figures(small, large) << "\n";
    out.flush();

    // keep.ini's 95 maps stay, the rest go to "data/tempMMP"; the folder is laid anew before each run.
    for (Collection *c : both)
        c->timings.clear();
    for (int run = 0; run < runs; ++run) {
        for (Collection *c : both) {
            c->folder.refill();
            c->status.lines.clear();
            QElapsedTimer wall;
            wall.start();
            c->timings << timed([&] { c->keep(); });
            c->wallTimings << wall.nsecsElapsed();
            const int left = c->folder.filesIn(QStringLiteral("data")), parked = c->folder.filesIn(QStringLiteral("data/tempMMP"));
            check(out, left == MapKeeper::kKeepLimit && parked == c->folder.count() - left && c->chat.red == 0 && c->reports == 0,
                  QStringLiteral("after keeping: %1 in data/, %2 in tempMMP/, %3 red chat lines, %4 reports")
                      .arg(left).arg(parked).arg(c->chat.red).arg(c->reports));
        }
    }
    out << "  keeping 95 of them (the rest moved): " << figures(small, large) << "\n"
        << "    wall time, which the user waits: " << QString::number(median(small.wallTimings) / 1e6, 'f', 1)
        << " ms and " << QString::number(median(large.wallTimings) / 1e6, 'f', 1) << " ms\n";
    out.flush();

    // As the set-up goes on past GTA2's limit: the folder choice copies "data" back into "data/tempMMP",
    // which then holds the whole collection, and the list is built from there.
    for (Collection *c : both) {
        c->timings.clear();
        check(out, MapFolderChoice(c->paths, c->files, c->status).choose() == MapFolder::TempMmp, QStringLiteral("data/ chosen"));
    }
    for (int run = 0; run < runs; ++run) {
        for (Collection *c : both) {
            int rows = 0;
            c->timings << timed([&] { rows = c->build(MapFolder::TempMmp).rowCount(); });
            check(out, rows == c->folder.count(), QStringLiteral("%1 rows from tempMMP/").arg(rows));
        }
    }
    out << "  map list from data/tempMMP/: " << figures(small, large) << "\n";
    return 0;
}
