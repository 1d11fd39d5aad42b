// The lobby program as it starts for a user, ending itself as soon as its main window is shown.
#include "app/lobby_application.h"
#include "shown_probe.h"

int main(int argc, char *argv[])
{
    return LobbyApplication::run(argc, argv, reportWhenShown);
}
