#pragma once

#include <string>

// The folder netpanel.exe runs from, ending in a backslash: GTA2's folder when the lobby names none,
// and where netpanel.ini lives. Empty when Windows does not give the program's path.
std::wstring ownFolder();
