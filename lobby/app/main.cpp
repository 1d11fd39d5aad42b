/*
 * Passes the process arguments to LobbyApplication::run and returns its exit code.
 */
#include "app/lobby_application.h"

int main(int argc, char *argv[])
{
    return LobbyApplication::run(argc, argv);
}
