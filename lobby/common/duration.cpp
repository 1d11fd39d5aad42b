/*
 * Splits a number of seconds into days, hours, minutes and seconds and follows each with the
 * chosen style's unit text. 93784 seconds give "1 day, 2:03:04" in style 1 and "1d 2h 03m 04s" in
 * the default style.
 */
#include "duration.h"

namespace {

// Each text brings its own separator, so durationText() joins the parts without adding any.
struct Words {
    QString day, days, hour, minute, second;
};

Words wordsFor(int style, qint64 hours, qint64 minutes, qint64 secs)
{
    switch (style) {
    case 1:
        return {QStringLiteral(" day, "), QStringLiteral(" days, "), QStringLiteral(":"), QStringLiteral(":"), QString()};
    case 2:
        return {QStringLiteral(" day "), QStringLiteral(" days, "),
                hours == 1 ? QStringLiteral("hr ") : QStringLiteral("hrs "),
                minutes == 1 ? QStringLiteral("min ") : QStringLiteral("mins "),
                secs == 1 ? QStringLiteral("sec ") : QStringLiteral("secs")};
    default:
        return {QStringLiteral("d "), QStringLiteral("d "), QStringLiteral("h "), QStringLiteral("m "), QStringLiteral("s")};
    }
}

} // namespace

QString durationText(qint64 seconds, int style)
{
    if (seconds < 0)
        seconds = 0;
    // Days are the one part without a remainder taken, so they grow without limit.
    const qint64 days = seconds / 86400;
    const qint64 hours = (seconds / 3600) % 24;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 secs = seconds % 60;
    const Words w = wordsFor(style, hours, minutes, secs);

    QString text;
    if (days > 0)
        text += QString::number(days) + (days == 1 ? w.day : w.days);
    text += QString::number(hours) + w.hour;
    // Minutes and seconds are padded to two digits; hours are not.
    text += QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0')) + w.minute;
    text += QStringLiteral("%1").arg(secs, 2, 10, QLatin1Char('0')) + w.second;
    return text;
}
