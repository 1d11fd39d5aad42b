/*
 * Turns the bytes of Lutris's YAML files into trimmed texts through YamlMapping, and file names
 * into titles. A game's prefix decides whether there is a result at all; its other fields may stay
 * empty.
 */
#include "lutris_game_file.h"

#include "platform/linux/yaml_mapping.h"

#include <QStringList>

std::optional<LutrisGameFile::Game> LutrisGameFile::read(QByteArrayView file, const QString &fileName)
{
    const YamlMapping yaml = YamlMapping::read(file);
    Game game;
    game.prefix = yaml.text({QStringLiteral("game"), QStringLiteral("prefix")}).trimmed();
    if (game.prefix.isEmpty())
        return std::nullopt;
    game.title = title(fileName);
    game.exe = yaml.text({QStringLiteral("game"), QStringLiteral("exe")}).trimmed();
    game.wineVersion = yaml.text({QStringLiteral("wine"), QStringLiteral("version")}).trimmed();
    return game;
}

QString LutrisGameFile::title(const QString &fileName)
{
    QString slug = fileName;
    if (slug.endsWith(QLatin1String(".yml")))
        slug.chop(4);
    const qsizetype dash = slug.lastIndexOf(QLatin1Char('-'));
    // A number is dropped only with text before its dash, and only the last one:
    // "grand-theft-auto-2-1701234567" keeps its 2.
    if (dash > 0 && dash + 1 < slug.size()) {
        bool digitsOnly = true;
        for (qsizetype i = dash + 1; i < slug.size() && digitsOnly; ++i)
            digitsOnly = slug[i].isDigit();
        if (digitsOnly)
            slug.truncate(dash);
    }
    // Skipping empty parts lets word[0] below rely on at least one character, even after a double
    // dash.
    QStringList words = slug.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    const QString joined = words.join(QLatin1Char(' '));
    // A name of dashes alone leaves no words and is given back as it is.
    return joined.isEmpty() ? slug : joined;
}

QString LutrisGameFile::runnerVersion(QByteArrayView runnerFile)
{
    return YamlMapping::read(runnerFile).text({QStringLiteral("wine"), QStringLiteral("version")}).trimmed();
}
