#pragma once

#include <QString>

class RegistryBackend;

// The country the system's own settings name, as a two-letter code of the country table, or empty.
// Windows: the user's location (Geo "Nation"), of which only a few numbers are known. Linux: the
// territory of the user's locale.
QString systemCountryCode(RegistryBackend &registry);

// Windows' location number ("Nation" of the Geo key) to a code: "12" AU, "70" EE, "176" NL, "191" PL,
// "242" UK; any other number gives empty.
QString geoNationCode(const QString &nation);
// The user's Windows location read from `registry` and mapped by geoNationCode.
QString windowsLocationCode(RegistryBackend &registry);
