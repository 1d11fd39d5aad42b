// The create-game window over a large map collection: from the Create Game click to the window shown
// with its list filled, at 200 and at 2 000 map files, side by side in one run (the aim: under one
// second at 2 000). The first opening keeps the maps and fills data/tempMMP; the figure is for the
// openings after it, as a player meets them every time.
//
//   create_game_window_bench [runs]
#include "bench_gta2_folder.h"
#include "median.h"
#include "sorted_map_lister.h"

#include "common/declining_prompter.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "platform/process_check.h"
#include "settings/memory_registry.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTreeWidget>

namespace {

// Microseconds from the click to the window shown, for each opening after the first.
QList<qint64> openings(int maps, int runs)
{
    BenchGta2Folder folder(maps);
    DecliningPrompter prompter;
    LobbyEnvironment environment;
    environment.homeFolder = folder.lobbyFolder() + QStringLiteral("/");
    environment.settingsFolder = folder.lobbyFolder() + QStringLiteral("/");
    environment.prompter = &prompter;
    environment.gta2Registry = std::make_unique<MemoryRegistry>();
    environment.mapLister = std::make_unique<SortedMapLister>();
    Lobby lobby(std::move(environment));
    lobby.gta2().setFolder(folder.gta2Folder());
    MainWindow window(lobby.face());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the main window was not shown");
    lobby.controls().setCreateGameEnabled(true);
    auto *createGame = window.findChild<QPushButton *>(QStringLiteral("cmdHost"));
    auto *dialog = window.findChild<CreateGameWindow *>();

    QList<qint64> times;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(createGame, Qt::LeftButton);
        if (!QTest::qWaitForWindowExposed(dialog))
            qFatal("the create-game window was not shown");
        const qint64 us = clock.nsecsElapsed() / 1000;
        if (dialog->findChild<QTreeWidget *>(QStringLiteral("lvMaps"))->topLevelItemCount() != maps)
            qFatal("the list does not show every map");
        if (run > 0)
            times << us;
        dialog->reject();
        QTest::qWait(0);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLatin1(argv[1]).toInt()) : 5;
    QTextStream out(stdout);
    double small = 0;
    for (const int maps : {200, 2000}) {
        const double ms = median(openings(maps, runs)) / 1000.0;
        if (maps == 200)
            small = ms;
        out << "create-game window, " << maps << " maps: click to shown " << QString::number(ms, 'f', 1) << " ms median of " << runs
            << " (" << QString::number(ms * 1000.0 / maps, 'f', 1) << " us per map)\n";
    }
    out << "the aim at 2 000 maps is under 1000 ms; 200 maps took " << QString::number(small, 'f', 1) << " ms\n";
    return 0;
}
