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

// One pass over the pattern: a marker in the failure's own text is not replaced, and a pattern may
// leave out any of the three (QString::arg warns about the ones it does not use).
QString failureMessage(const QString &pattern, const std::exception &e, SourceLine where)
{
    const QString parts[] = {failureText(e), QString::number(failureLine(e, where)), QString::number(errorNumber(e))};
    QString message;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        if (pattern[i] == QLatin1Char('%') && next >= QLatin1Char('1') && next <= QLatin1Char('3')) {
            message += parts[next.unicode() - '1'];
            ++i;
        } else {
            message += pattern[i];
        }
    }
    return message;
}
