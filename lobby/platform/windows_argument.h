#pragma once

#include <QString>

// GTA2 and the add-on are Windows programs: they split their command line as CommandLineToArgvW
// does. This quotes one argument so that it arrives as exactly that one argument, whatever it holds
// (blanks, quotes, backslashes, a leading "-", non-ASCII).
QString windowsArgument(const QString &text);
