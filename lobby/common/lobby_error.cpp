#include "lobby_error.h"

QString failureText(const std::exception &e)
{
    if (const auto *lobbyError = dynamic_cast<const LobbyError *>(&e))
        return lobbyError->description();
    return QString::fromLocal8Bit(e.what());
}

int errorNumber(const std::exception &e)
{
    if (const auto *lobbyError = dynamic_cast<const LobbyError *>(&e))
        return lobbyError->number();
    return 0;
}

int failureLine(const std::exception &e, std::source_location where)
{
    if (const auto *lobbyError = dynamic_cast<const LobbyError *>(&e))
        return lobbyError->line();
    return int(where.line());
}
