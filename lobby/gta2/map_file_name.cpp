/*
 * Tests a file name against a fixed sequence of rules and makes names fit for display. The first
 * rule a name breaks supplies the reason, and the name itself is never altered or repaired.
 * Messages do not quote the name, so a caller that wants to show it passes it through the display
 * method.
 */
#include "map_file_name.h"

#include <QStringList>

namespace {

// Names Windows gives to devices, with or without an extension: opening "NUL.mmp" opens the device.
bool isDeviceName(const QString &name)
{
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL")};
    // Windows ignores blanks and dots after the device name ("CON .mmp").
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    // The cut at the first dot has already dropped the extension, so only blanks can be left: "CON
    // .mmp" becomes "CON " and then "CON".
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    stem = stem.toUpper();
    if (fixed.contains(stem))
        return true;
    // Matches COM1 to COM9 and LPT1 to LPT9. "COM10" has five characters and is not matched.
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
        && stem.at(3) >= QLatin1Char('1') && stem.at(3) <= QLatin1Char('9');
}

} // namespace

std::optional<QString> MapFileName::refusal(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("the name is empty");
    if (name.size() > kMaxLength)
        return QStringLiteral("the name is longer than %1 characters").arg(kMaxLength);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("the name holds a control character");
    }
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("the name has a folder part");
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("the name holds \"..\"");
    if (name.contains(QLatin1Char(':')))
        return QStringLiteral("the name holds a drive letter or a colon");
    for (const QChar c : QStringLiteral("<>\"|?*")) {
        if (name.contains(c))
            return QStringLiteral("the name holds a character Windows does not allow (%1)").arg(c);
    }
    // A size of 4 at this point means the bare extension ".mmp" with no name before it.
    if (!name.endsWith(QLatin1String(".mmp"), Qt::CaseInsensitive) || name.size() == 4)
        return QStringLiteral("the name is not that of a map file (\"*.mmp\")");
    if (isDeviceName(name))
        return QStringLiteral("the name is a Windows device name");
    return std::nullopt;
}

QString MapFileName::shown(const QString &name)
{
    QString text = name.left(80);
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('?');
    }
    // Tests `name`, since `text` is already cut: 81 characters give 80 and the dots.
    if (name.size() > 80)
        text += QStringLiteral("...");
    return text;
}
