#pragma once

#include "common/setup_check_line.h"

#include <QString>

// The setup check as plain text, the same in the terminal and in the window's copy: one line per
// finding after its verdict, the fix indented below it.
//   OK       Wine: wine-8.0 at /usr/bin/wine
//   PROBLEM  Wine, 32-bit: ...
//            Fix: ...
QString setupCheckText(const SetupCheckLine &line);
QString verdictWord(SetupCheckLine::Verdict verdict);
// The closing line: how many problems, or that none was found.
QString setupCheckSummary(qsizetype problems);
