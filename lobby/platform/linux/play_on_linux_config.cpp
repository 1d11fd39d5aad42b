/*
 * Walks the file once, line by line, and picks out two settings by their exact, case-sensitive
 * names; other lines are passed over.
 */
#include "play_on_linux_config.h"

PlayOnLinuxConfig::Prefix PlayOnLinuxConfig::read(QByteArrayView file)
{
    Prefix prefix;
    if (file.size() > kMaxBytes)
        return prefix;
    qsizetype position = 0;
    while (position < file.size()) {
        qsizetype end = file.indexOf('\n', position);
        if (end < 0)
            end = file.size();
        const QByteArrayView line = file.sliced(position, end - position).trimmed();
        position = end + 1;
        const qsizetype equals = line.indexOf('=');
        // Skips lines without "=" and lines with nothing before it.
        if (equals <= 0)
            continue;
        const QByteArrayView name = line.first(equals).trimmed();
        QByteArrayView value = line.sliced(equals + 1).trimmed();
        // The size check keeps a lone quote from counting as both ends; "4.0.3" in quotes goes
        // from 7 characters to 5.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.sliced(1, value.size() - 2);
        if (name == "ARCH")
            prefix.arch = QString::fromUtf8(value).trimmed();
        else if (name == "VERSION")
            prefix.version = QString::fromUtf8(value).trimmed();
    }
    return prefix;
}
