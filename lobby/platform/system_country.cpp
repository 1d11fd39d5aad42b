/*
 * Reads the user's location number from the registry and turns it into a two-letter code through a
 * fixed table; a missing value and a number outside the table both end as an empty string.
 */
#include "system_country.h"

#include "platform/registry_backend.h"

#include <QHash>

QString geoNationCode(const QString &nation)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("12"), QStringLiteral("AU")},  {QStringLiteral("70"), QStringLiteral("EE")},
        {QStringLiteral("176"), QStringLiteral("NL")}, {QStringLiteral("191"), QStringLiteral("PL")},
        {QStringLiteral("242"), QStringLiteral("UK")},
    };
    return codes.value(nation);
}

QString windowsLocationCode(RegistryBackend &registry)
{
    const auto nation = registry.read(RegRoot::CurrentUser, QStringLiteral("Control Panel\\International\\Geo"), QStringLiteral("Nation"));
    return nation ? geoNationCode(nation->data.toString()) : QString();
}
