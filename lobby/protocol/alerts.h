#pragma once

#include <QString>

class Lobby;

// The alert service: sounds and tray flashing for the events the user asked to be told about.
class Alerts {
public:
    explicit Alerts(Lobby &lobby) : m_lobby(lobby) {}

    void AlertChatMessage(const QString &text);
    void AlertPrivateMessage();

private:
    [[maybe_unused]] Lobby &m_lobby;
};
