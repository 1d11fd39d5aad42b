#pragma once

#include <QString>

// Sends IRC lines on the session's connection. What the lobby says to the server and to other lobbies
// goes through it; tests may record the lines instead.
class LineSender {
public:
    virtual ~LineSender() = default;

    // Sends one line; CR LF is added. A failure is shown in the chat, never raised.
    virtual void send(const QString &line) = 0;

    // The automatic answers a lobby gives its peers.
    enum class Answer { Status, Announcement, PasswordVerdict, GameComment, JoinVerdict };

    // An automatic answer of kind `kind` to the peer `nick`: the session queues it behind the user's own
    // lines and paces it, keeping one waiting answer of each kind per peer (the newest), so that no peer
    // can make the lobby flood the server or hold back the user's lines.
    virtual void sendAnswer(Answer kind, const QString &nick, const QString &line)
    {
        Q_UNUSED(kind);
        Q_UNUSED(nick);
        send(line);
    }

    // A failure report for the collector bot: "PRIVMSG GTA2LBBOT : " + text. The session sends at
    // most one of a kind a minute.
    virtual void reportError(const QString &text) { send(reportLine(text)); }

protected:
    static QString reportLine(const QString &text) { return QStringLiteral("PRIVMSG GTA2LBBOT : ") + text; }
};
