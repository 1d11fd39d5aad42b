#pragma once

#include <QFile>
#include <QString>

// The last value the GTA2 stand-in (or the add-on's tests) recorded for `key` in its "key=value"
// record file; a null string when the key was never recorded or the file does not exist.
inline QString recordedValue(const QString &recordFile, const QString &key)
{
    QFile file(recordFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString prefix = key + QLatin1Char('=');
    QString value;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix))
            value = line.mid(prefix.size()).chopped(line.endsWith(QLatin1Char('\r')) ? 1 : 0);
    }
    return value;
}
