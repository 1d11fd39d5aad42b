#pragma once

#include <QString>

// The lobby's own folder (servers.ini, keep.ini, flags/, GTA2LB.txt, netpanel.exe): the folder of the
// executable, or the folder named by ANYWHERE_LOBBY_HOME (tests, the demo, packaged installs).
// Always ends with "/".
QString lobbyHomeFolder();
