#pragma once

#include <QString>

class Lobby;

// The chat input's send operation: plain text to the channel, "/" commands, the help lines.
class ChatCommands {
public:
    explicit ChatCommands(Lobby &lobby);

    // Runs the send operation on the input's text. Returns the text the input holds afterwards
    // (empty, unchanged, or "/msg Bob " for the next private message).
    QString send(const QString &input);

private:
    Lobby &m_lobby;
};
