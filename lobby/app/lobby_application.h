#pragma once

#include <QStringList>
#include <functional>

class QWidget;

// The lobby program from process start to its end: the command line, the single-instance check, the
// core, the main window, start-up and the event loop. main() only hands over the arguments.
class LobbyApplication {
public:
    // Runs right after the main window's show(), before the event loop (start-up measurements).
    using ShownHook = std::function<void(QWidget *mainWindow)>;

    // Runs the program with main()'s arguments; returns the process exit code.
    static int run(int &argc, char **argv, ShownHook shown = {});
};
