// Arbitrary bytes as the Wine managers' files: read as YAML, as a Lutris game file and Lutris's runner
// file, as a Bottles bottle.yml and as a PlayOnLinux playonlinux.cfg. Besides surviving any bytes, the
// YAML reader must agree with itself: every scalar it lists is found again by its path, no path is
// deeper than the bound or holds an empty key, and the scalars written back as YAML (every key and
// value double-quoted) read again as the same list.
#include "platform/linux/bottle_file.h"
#include "platform/linux/lutris_game_file.h"
#include "platform/linux/play_on_linux_config.h"
#include "platform/linux/yaml_mapping.h"

#include <QCoreApplication>
#include <QSet>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray doubleQuoted(const QString &text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            out += "\\x" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The entries as YAML: each written with the whole of its path.
QByteArray written(const QList<YamlMapping::Entry> &entries)
{
    QByteArray out;
    for (const YamlMapping::Entry &entry : entries) {
        for (qsizetype level = 0; level < entry.path.size(); ++level) {
            out += QByteArray(2 * level, ' ') + doubleQuoted(entry.path[level]) + ':';
            out += level + 1 == entry.path.size() ? ' ' + doubleQuoted(entry.value) + '\n' : QByteArray("\n");
        }
    }
    return out;
}

bool sameEntries(const QList<YamlMapping::Entry> &a, const QList<YamlMapping::Entry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].path != b[i].path || a[i].value != b[i].value)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), qsizetype(size));

    const YamlMapping yaml = YamlMapping::read(file);
    QSet<QStringList> paths;
    for (const YamlMapping::Entry &entry : yaml.entries()) {
        if (entry.path.isEmpty() || entry.path.size() > YamlMapping::kMaxDepth || entry.path.contains(QString()))
            std::abort();
        if (yaml.value(entry.path) != entry.value || paths.contains(entry.path))
            std::abort();
        paths.insert(entry.path);
    }
    const QByteArray again = written(yaml.entries());
    if (again.size() <= YamlMapping::kMaxBytes && !sameEntries(YamlMapping::read(again).entries(), yaml.entries()))
        std::abort();

    const QString name = QString::fromUtf8(file.first(std::min<qsizetype>(file.size(), 64)));
    if (const std::optional<LutrisGameFile::Game> game = LutrisGameFile::read(file, name + QStringLiteral(".yml"))) {
        if (game->prefix.isEmpty())
            std::abort();
    }
    LutrisGameFile::runnerVersion(file);

    if (const std::optional<BottleFile::Bottle> bottle = BottleFile::read(file)) {
        if (bottle->name.isEmpty() && bottle->path.isEmpty())
            std::abort();
    }

    const PlayOnLinuxConfig::Prefix prefix = PlayOnLinuxConfig::read(file);
    if (prefix.arch.contains(QLatin1Char('\n')) || prefix.version.contains(QLatin1Char('\n')))
        std::abort();
    return 0;
}
