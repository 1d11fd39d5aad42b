// The lobby program as it starts for a user, closing its main window as soon as it is shown: the lobby
// stores its settings on the way out as for a player, so that the next start is a second start.
#include "app/lobby_application.h"
#include "shown_probe.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    return LobbyApplication::run(argc, argv, [](QWidget *window) {
        reportWhenShown(window, [window] {
            window->close();
            // A shutdown that asks a question would wait for an answer nobody gives.
            QTimer::singleShot(10000, [] { QCoreApplication::exit(3); });
        });
    });
}
