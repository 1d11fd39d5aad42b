#pragma once

#include <QString>

class Lobby;

// The coded lobby messages inside IRC notices. The session hands every notice that is not from
// NickServ to HandleLobbyNotice.
class LobbyProtocol {
public:
    explicit LobbyProtocol(Lobby &lobby) : m_lobby(lobby) {}

    void HandleLobbyNotice(const QString &sender, const QString &host, const QString &params);
    // The announcement of the user's hosted game, addressed to `target`.
    QString BuildAnnouncementLine(const QString &target) const;
    // The address the WHO reply gave for a pending join.
    void ContinueJoin(const QString &address);
    // Removes the user's game from the games list and tells the channel it ended.
    void RemovePlayersGameFromList();

    bool gameAnnounced = false;
    bool joinWhoPending = false;

private:
    Lobby &m_lobby;
};
