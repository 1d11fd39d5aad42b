/*
 * Words one finding, its verdict and the closing count as plain text; setupCheckText() builds on
 * verdictWord() for the first column.
 */
#include "setup_check_text.h"

namespace {

constexpr int kVerdictWidth = 9; // "PROBLEM" and two spaces

} // namespace

QString verdictWord(SetupCheckLine::Verdict verdict)
{
    switch (verdict) {
    case SetupCheckLine::Verdict::Ok:
        return QStringLiteral("OK");
    case SetupCheckLine::Verdict::Problem:
        return QStringLiteral("PROBLEM");
    case SetupCheckLine::Verdict::Note:
        return QStringLiteral("NOTE");
    }
    // Reached only by a value outside the three enumerators, which gives an empty word.
    return {};
}

QString setupCheckText(const SetupCheckLine &line)
{
    // Padding puts the subjects in one column: "OK" gets seven spaces, "NOTE" five, "PROBLEM" two.
    // The fix line starts with nine spaces to match.
    QString text = verdictWord(line.verdict).leftJustified(kVerdictWidth) + line.subject + QStringLiteral(": ") + line.finding;
    if (!line.fix.isEmpty())
        text += QLatin1Char('\n') + QString(kVerdictWidth, QLatin1Char(' ')) + QStringLiteral("Fix: ") + line.fix;
    return text;
}

QString setupCheckSummary(qsizetype problems)
{
    if (problems == 0)
        return QStringLiteral("No problem found.");
    return problems == 1 ? QStringLiteral("1 problem found.") : QStringLiteral("%1 problems found.").arg(problems);
}
