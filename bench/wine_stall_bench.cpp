// The event loop's longest stall while a lobby works GTA2 through Wine: the create-game window's
// opening, a host launch (until GTA2's network window is pressed) and a join launch (until GTA2 is
// started), each with the Wine helper cold (a fresh lobby and helper, no wineserver for the prefix)
// and warm (the helper has answered before). Every journey is waited for by its outcome (a signal or
// a callback), so it may finish at once or later. Wine, the helper and GTA2's stand-in are real.
//
//   wine_stall_bench [warm runs] [cold runs]
#include "event_loop_stall_meter.h"
#include "median.h"
#include "wait_until.h"
#include "wine_bench_world.h"

#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_starter.h"
#include "gta2/host_window_finder.h"
#include "net/probe_gta2.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <functional>

namespace {

constexpr int kJourneyTimeoutMs = 60000;
constexpr int kMapFiles = 6;

// Called once with the journey's outcome: empty when it succeeded, else why not.
using Finish = std::function<void(const QString &failure)>;

struct Journey {
    QString name;
    bool startsGta2 = false;
    // Untimed steps before the journey; false when they did not come through.
    std::function<bool(Lobby &)> prepare;
    // Starts the journey; `finish` hears its outcome, now or later.
    std::function<void(Lobby &, Finish)> begin;
};

struct Figures {
    bool completed = false;
    QString failure;
    qint64 stallNs = 0;
    qint64 totalNs = 0;
};

bool openCreateGame(Lobby &lobby)
{
    bool shown = false;
    const auto connection = QObject::connect(&lobby.createGame(), &CreateGame::showRequested, [&shown] { shown = true; });
    lobby.createGame().open();
    const bool ok = waitUntil([&] { return shown; }, kJourneyTimeoutMs);
    QObject::disconnect(connection);
    return ok;
}

const QList<Journey> &journeys()
{
    static const QList<Journey> all = {
        {QStringLiteral("create game open"), false, [](Lobby &) { return true; },
         [](Lobby &lobby, Finish finish) {
             QObject::connect(&lobby.createGame(), &CreateGame::showRequested, [finish] { finish({}); });
             lobby.createGame().open();
         }},
        // Timed from the launch click: the window's opening before it is the row above.
        {QStringLiteral("host launch"), true, openCreateGame,
         [](Lobby &lobby, Finish finish) {
             QObject::connect(&lobby.hostWindowFinder(), &HostWindowFinder::windowHandled, [finish] { finish({}); });
             CreateGame &createGame = lobby.createGame();
             createGame.launch(HostEntries(), 0, createGame.versionChoices().at(createGame.initialVersion()));
         }},
        {QStringLiteral("join launch"), true, [](Lobby &) { return true; },
         [](Lobby &lobby, Finish finish) {
             lobby.gta2Starter().join(QStringLiteral("127.0.0.1"), QString(),
                                      [finish](const ActionResult &result) { finish(result.ok ? QString() : result.reason); });
         }},
    };
    return all;
}

// One journey in a fresh lobby whose GTA2 (a folder of its own) is reached through `helper`.
Figures runOnce(WineBenchWorld &world, const Journey &journey, const std::shared_ptr<WineHelperClient> &helper)
{
    Figures figures;
    bool finished = false;
    QElapsedTimer clock;
    const QString gta2Folder = world.makeGta2Folder(kMapFiles);
    if (gta2Folder.isEmpty()) {
        figures.failure = QStringLiteral("no GTA2 folder");
        return figures;
    }
    LobbyHarness harness;
    world.useWine(harness, helper);
    Lobby &lobby = harness.create();
    lobby.gta2().setFolder(gta2Folder);
    lobby.gta2().refreshVersion();
    lobby.probe().setHostPort(0);
    lobby.probe().setEnumerationPort(world.enumerationPort());
    if (!journey.prepare(lobby)) {
        figures.failure = QStringLiteral("its preparation did not finish: ") + harness.chatTexts().join(QStringLiteral(" | "));
        return figures;
    }

    EventLoopStallMeter meter;
    meter.start();
    clock.start();
    journey.begin(lobby, [&](const QString &failure) {
        if (finished)
            return;
        finished = true;
        figures.totalNs = clock.nsecsElapsed();
        figures.failure = failure;
    });
    figures.completed = waitUntil([&] { return finished; }, kJourneyTimeoutMs) && figures.failure.isEmpty();
    figures.stallNs = meter.longestStallNs();
    meter.stop();
    if (!finished)
        figures.failure = QStringLiteral("no outcome within %1 s: ").arg(kJourneyTimeoutMs / 1000) + harness.chatTexts().join(QStringLiteral(" | "));
    if (journey.startsGta2 && !world.closeGta2(gta2Folder))
        figures.failure += QStringLiteral(" (GTA2 did not close)");
    return figures;
}

QString ms(qint64 ns)
{
    return QString::number(double(ns) / 1e6, 'f', 1);
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void show(const Journey &journey, const QString &helper, int run, const Figures &figures)
{
    out() << "  " << journey.name << ", " << helper << ", run " << run << ": ";
    if (figures.completed)
        out() << "longest stall " << ms(figures.stallNs) << " ms, total " << ms(figures.totalNs) << " ms";
    else
        out() << "did not complete: " << figures.failure;
    out() << Qt::endl;
}

// Each run starts Wine afresh: the previous helper is gone and the prefix's wineserver ended.
QList<Figures> coldRuns(WineBenchWorld &world, const Journey &journey, int runs)
{
    QList<Figures> all;
    for (int run = 1; run <= runs; ++run) {
        if (!world.endWineServer())
            out() << "  the wineserver did not end" << Qt::endl;
        all << runOnce(world, journey, world.newHelper());
        show(journey, QStringLiteral("cold"), run, all.constLast());
    }
    return all;
}

// One helper for all runs, which has answered a first, untimed run of the same journey.
QList<Figures> warmRuns(WineBenchWorld &world, const Journey &journey, int runs)
{
    const auto helper = world.newHelper();
    show(journey, QStringLiteral("warm-up"), 0, runOnce(world, journey, helper));
    QList<Figures> all;
    for (int run = 1; run <= runs; ++run) {
        all << runOnce(world, journey, helper);
        show(journey, QStringLiteral("warm"), run, all.constLast());
    }
    return all;
}

struct Row {
    QString journey;
    QString helper;
    QList<Figures> runs;
};

void printTable(const QList<Row> &rows)
{
    out() << Qt::endl
          << qSetFieldWidth(18) << Qt::left << "journey" << qSetFieldWidth(7) << "helper" << qSetFieldWidth(10) << "runs"
          << qSetFieldWidth(22) << "longest stall (ms)" << qSetFieldWidth(0) << "total (ms)" << Qt::endl;
    for (const Row &row : rows) {
        QList<qint64> stalls;
        QList<qint64> totals;
        for (const Figures &figures : row.runs) {
            if (figures.completed) {
                stalls << figures.stallNs;
                totals << figures.totalNs;
            }
        }
        const QString runs = QStringLiteral("%1/%2").arg(stalls.size()).arg(row.runs.size());
        out() << qSetFieldWidth(18) << row.journey << qSetFieldWidth(7) << row.helper << qSetFieldWidth(10) << runs;
        if (stalls.isEmpty())
            out() << qSetFieldWidth(22) << "-" << qSetFieldWidth(0) << "-";
        else
            out() << qSetFieldWidth(22) << ms(median(stalls)) << qSetFieldWidth(0) << ms(median(totals));
        out() << Qt::endl;
    }
    out() << "(medians of the completed runs; the stall is the event loop's longest lateness past 5 ms)" << Qt::endl;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int warm = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int cold = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;

    // The Wine support finds the helper and the stand-ins below LOBBY_BINARY_DIR: this build's, unless set.
    if (qEnvironmentVariableIsEmpty("LOBBY_BINARY_DIR"))
        qputenv("LOBBY_BINARY_DIR", LOBBY_BINARY_DIR);
    if (const QString missing = WineBenchWorld::missing(); !missing.isEmpty()) {
        out() << "cannot run: " << missing << " (LOBBY_BINARY_DIR=" << qEnvironmentVariable("LOBBY_BINARY_DIR") << ")" << Qt::endl;
        return 1;
    }
    WineBenchWorld world;
    QString error;
    out() << "starting a Wine prefix..." << Qt::endl;
    if (!world.start(&error)) {
        out() << "the Wine prefix did not start: " << error << Qt::endl;
        return 1;
    }

    QList<Row> rows;
    for (const Journey &journey : journeys()) {
        rows << Row{journey.name, QStringLiteral("cold"), coldRuns(world, journey, cold)};
        rows << Row{journey.name, QStringLiteral("warm"), warmRuns(world, journey, warm)};
    }
    printTable(rows);
    if (!world.notices().isEmpty())
        out() << "the helper would have told the user: " << world.notices().join(QStringLiteral(" | ")) << Qt::endl;
    world.stop();
    return 0;
}
