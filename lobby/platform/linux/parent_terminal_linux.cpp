#include "platform/parent_terminal.h"

void useParentTerminal()
{
    // Standard output and error are the terminal's already.
}
