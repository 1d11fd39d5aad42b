#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

// The number of the first line of a lobby source file that contains `text`, or 0. Failure lines name
// the source line that raised them; tests look the expected one up instead of copying a number.
inline int sourceLine(const QString &pathInSourceTree, const QString &text)
{
    QFile file(qEnvironmentVariable("LOBBY_SOURCE_DIR") + QLatin1Char('/') + pathInSourceTree);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream in(&file);
    for (int number = 1; !in.atEnd(); ++number) {
        if (in.readLine().contains(text))
            return number;
    }
    return 0;
}
