#pragma once

// `anywhere-lobby --check`: the setup check in the terminal, without a window or a display. Prints
// each finding as it comes, then the summary. Returns the exit code: 0 when no problem was found,
// 1 otherwise. Runs beside a lobby that is open; reads, and changes nothing.
int runSetupCheckCommand(int &argc, char **argv);
