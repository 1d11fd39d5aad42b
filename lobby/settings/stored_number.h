#pragma once

#include <QString>

// A stored text read as a number the way the lobby always read them: leading blanks, an optional sign,
// then digits up to the first other character ("0150" is 150, "12abc" is 12, "abc" and "" are 0).
// Clamped to the int range.
int storedNumber(const QString &text);
