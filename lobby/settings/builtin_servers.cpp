/*
 * Supplies the fallback server list from one static array, built at the first call and shared by
 * reference with every caller.
 */
#include "builtin_servers.h"

const std::array<QString, kBuiltinServerCount> &builtinServers()
{
    // An entry beyond kBuiltinServerCount does not compile; a missing one leaves an empty string
    // at the end.
    static const std::array<QString, kBuiltinServerCount> servers = {
        QStringLiteral("192.0.2.10 (USA)"),
        QStringLiteral("198.51.100.20 (Netherlands)"),
        QStringLiteral("203.0.113.30 (Belgium)"),
        QStringLiteral("irc.us1.example.net (USA)"),
        QStringLiteral("irc.us2.example.net (USA)"),
        QStringLiteral("irc.nl1.example.net (Netherlands)"),
        QStringLiteral("irc.nl2.example.net (Netherlands)"),
        QStringLiteral("irc.nl3.example.net (Netherlands)"),
    };
    return servers;
}
