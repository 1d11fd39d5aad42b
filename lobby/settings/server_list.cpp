#include "server_list.h"

#include "settings/builtin_servers.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace {

// Twenty host names fit in far less; a bigger file is read only this far.
constexpr qint64 kMaxBytes = 64 * 1024;

QString decode(const QByteArray &bytes)
{
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

std::array<QString, kServerListSlots> loadServerList(const QString &homeFolder)
{
    std::array<QString, kServerListSlots> servers;
    QFile file(QDir(homeFolder).filePath(QStringLiteral("servers.ini")));
    if (!file.open(QIODevice::ReadOnly)) {
        std::copy(builtinServers().begin(), builtinServers().end(), servers.begin());
        return servers;
    }
    const QString text = decode(file.read(kMaxBytes));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // the line end of the last line starts no new one
    for (qsizetype i = 0; i < lines.size() && i < kServerListSlots; ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        servers[size_t(i)] = line.trimmed();
    }
    return servers;
}
