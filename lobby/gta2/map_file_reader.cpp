/*
 * Reads a bounded piece of a file and splits its bytes into lines, then into key lines or the
 * description. Only the first step touches the disk; the others work on bytes already in memory,
 * and both parsers go through the same line splitter.
 */
#include "map_file_reader.h"

#include <QFile>
#include <QFileInfo>

MapFileReader::Contents MapFileReader::read(const QString &path, qint64 limit)
{
    if (!QFileInfo(path).isFile())
        return {std::nullopt, QStringLiteral("not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    QByteArray bytes = file.read(limit);
    // A failed read shows only in the file's error state, as the returned array may simply be
    // short or empty.
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {std::move(bytes), {}};
}

QStringList MapFileReader::lines(const QByteArray &bytes, int maxLines)
{
    QStringList result;
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size && (maxLines < 0 || result.size() < maxLines)) {
        qsizetype end = at;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        result.append(QString::fromLatin1(bytes.constData() + at, std::min<qsizetype>(end - at, kMaxLineLength)));
        // Steps onto the LF so that CR LF ends one line. Otherwise "a\r\nb" would give an empty
        // line between the two, and the description would no longer be the fifth.
        if (end < size && bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n')
            ++end;
        at = end + 1;
    }
    return result;
}

std::optional<MapFileReader::KeyLine> MapFileReader::keyLine(const QString &line)
{
    if (line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Covers a missing "=" (-1) as well as 0 and 1, where dropping the character before the "="
    // leaves no key.
    if (equals < 2)
        return std::nullopt;
    return KeyLine{line.left(equals - 1), line.mid(equals + 2)};
}

QList<MapFileReader::KeyLine> MapFileReader::keyLines(const QByteArray &bytes)
{
    QList<KeyLine> result;
    for (const QString &line : lines(bytes)) {
        if (auto key = keyLine(line))
            result.append(std::move(*key));
    }
    return result;
}

std::optional<QString> MapFileReader::description(const QByteArray &bytes)
{
    const QStringList first = lines(bytes, 5);
    if (first.size() < 5)
        return std::nullopt;
    return first.at(4).mid(14, 100);
}
