#pragma once

#include <QString>

// Sends IRC lines on the session's connection. What the lobby says to the server and to other lobbies
// goes through it; tests may record the lines instead.
class LineSender {
public:
    virtual ~LineSender() = default;

    // Sends one line; CR LF is added. A failure is shown in the chat, never raised.
    virtual void send(const QString &line) = 0;

    // An automatic answer to a peer: the session may drop it when its flood allowance is low, so that
    // no peer can make the lobby flood the server or hold back the user's own lines.
    virtual void sendIfIdle(const QString &line) { send(line); }

    // A failure report for the collector bot: "PRIVMSG GTA2LBBOT : " + text. The session sends at
    // most one of a kind a minute.
    virtual void reportError(const QString &text) { send(reportLine(text)); }

protected:
    static QString reportLine(const QString &text) { return QStringLiteral("PRIVMSG GTA2LBBOT : ") + text; }
};
