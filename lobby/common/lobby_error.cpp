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

int failureLine(const std::exception &e, SourceLine where)
{
    if (const auto *lobbyError = dynamic_cast<const LobbyError *>(&e))
        return lobbyError->line();
    return where.line();
}

QString failureMessage(const QString &pattern, const std::exception &e, SourceLine where)
{
    return pattern.arg(failureText(e), QString::number(failureLine(e, where)), QString::number(errorNumber(e)));
}
