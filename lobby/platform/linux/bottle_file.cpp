/*
 * Picks a bottle's fields out of a YamlMapping and trims them.
 */
#include "bottle_file.h"

#include "platform/linux/yaml_mapping.h"

#include <QStringList>

std::optional<BottleFile::Bottle> BottleFile::read(QByteArrayView file)
{
    const YamlMapping yaml = YamlMapping::read(file);
    Bottle bottle;
    bottle.name = yaml.text({QStringLiteral("Name")}).trimmed();
    bottle.path = yaml.text({QStringLiteral("Path")}).trimmed();
    // A file with only a name still yields a bottle, its path empty.
    if (bottle.name.isEmpty() && bottle.path.isEmpty())
        return std::nullopt;
    // "True" counts too; "yes" or "1" leaves the flag false.
    bottle.customPath = yaml.text({QStringLiteral("Custom_Path")}).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    bottle.runner = yaml.text({QStringLiteral("Runner")}).trimmed();
    return bottle;
}
