#include "platform/system_country.h"

#include <QLocale>

// The locale's territory by its ISO code; the country table spells the United Kingdom "UK".
QString systemCountryCode(RegistryBackend &)
{
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory == QLocale::AnyTerritory)
        return {};
    const QString code = QLocale::territoryToCode(territory);
    return code == QLatin1String("GB") ? QStringLiteral("UK") : code;
}
