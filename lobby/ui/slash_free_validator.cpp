/*
 * Accepts all input, cutting slashes out in place and moving the cursor back to match.
 */
#include "slash_free_validator.h"

QValidator::State SlashFreeValidator::validate(QString &input, int &position) const
{
    const QChar slash = QLatin1Char('/');
    // Counted before the removal: in "a/b" a cursor at 3 moves to 2.
    position -= int(input.left(position).count(slash));
    input.remove(slash);
    return Acceptable;
}
