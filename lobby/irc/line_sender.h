#pragma once

#include <QString>

// Sends IRC lines on the session's connection. What the lobby says to the server and to other lobbies
// goes through it; tests may record the lines instead.
class LineSender {
public:
    virtual ~LineSender() = default;

    // Sends one line; CR LF is added. A failure is shown in the chat, never raised.
    virtual void send(const QString &line) = 0;

    // A failure report for the collector bot: "PRIVMSG GTA2LBBOT : " + text.
    void reportError(const QString &text) { send(QStringLiteral("PRIVMSG GTA2LBBOT : ") + text); }
};
