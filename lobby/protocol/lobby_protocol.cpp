#include "lobby_protocol.h"

void LobbyProtocol::HandleLobbyNotice(const QString &, const QString &, const QString &) {}
QString LobbyProtocol::BuildAnnouncementLine(const QString &) const { return {}; }
void LobbyProtocol::ContinueJoin(const QString &) {}
void LobbyProtocol::RemovePlayersGameFromList() { gameAnnounced = false; }
