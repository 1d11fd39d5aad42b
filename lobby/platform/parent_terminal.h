#pragma once

// Sends standard output and error to the terminal the program was started from, for the answers
// given on the command line (--help, --version, --check). A Windows program built for windows has
// none of its own until it attaches to its parent's console; elsewhere they go there already.
void useParentTerminal();
