#pragma once

#include <QList>
#include <algorithm>

// The middle of the timings (the lower middle for an even count): one slow run on a shared machine
// moves it no more than one fast run does.
inline qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at((values.size() - 1) / 2);
}
