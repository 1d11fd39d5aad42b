/*
 * Passes the caller's registry to windowsLocationCode, whose result is the country code.
 */
#include "platform/system_country.h"

QString systemCountryCode(RegistryBackend &registry)
{
    return windowsLocationCode(registry);
}
