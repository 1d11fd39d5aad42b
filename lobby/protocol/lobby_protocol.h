#pragma once

#include "hosted_game.h"
#include "net/host_name_resolver.h"
#include "net/host_pinger.h"
#include "pending_join.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Lobby;

// The coded lobby messages inside IRC notices: announcements, closes, statuses, countries and both
// halves of the join handshake. The session hands every notice that is not from NickServ to
// HandleLobbyNotice. Whatever a peer sends changes at most its own games-list row and roster cells.
class LobbyProtocol {
public:
    explicit LobbyProtocol(Lobby &lobby);

    void HandleLobbyNotice(const QString &sender, const QString &host, const QString &params);
    // The announcement of the user's hosted game, addressed to `target`.
    QString BuildAnnouncementLine(const QString &target) const;
    // Guest side: ask the host to join, with or without the game's password first.
    void SendJoinRequest(const QString &hostNick);
    void SendPassword(const QString &hostNick, const QString &password);
    // After the grant: ask the server for the host's address.
    void StartJoinLookup(const QString &hostNick);
    // The address the WHO reply gave for a pending join (empty: search the local network).
    void ContinueJoin(const QString &address);
    // Announces the user's hosted game to the channel, or announces it again with its current values,
    // and shows it as the user's own games-list row.
    void AdvertiseHostedGame();
    // Removes the user's game from the games list and tells the channel it ended.
    void RemovePlayersGameFromList();

    HostedGame hostedGame;
    PendingJoin pendingJoin;
    QString joinHamachiPassword;
    bool joinWhoPending = false;

    // Seams to the parts that come with the joining and network issues.
    // Pings announcing hosts; answers come later, on this thread. Null: no host is pinged.
    std::unique_ptr<HostPinger> pinger;
    // Looks up announcing hosts known by name; answers come later, on this thread. Null: such a host
    // counts as unresolved.
    std::unique_ptr<HostNameResolver> resolver;
    // Starts GTA2 to join at the stored join address.
    std::function<void(const QString &address)> joinLauncher;

private:
    struct Notice;
    void gameAnnouncement(const Notice &notice);
    bool hostPingGoesOut(const Notice &notice);
    void startHostPing(const QString &nick, const QString &host);
    bool hostPingCurrent(const QString &nick, quint64 request) const;
    void hostResolved(const QString &nick, quint64 request, const QString &host, const QString &address);
    void pingHost(const QString &nick, quint64 request, const QString &address);
    void hostPingAnswered(const QString &nick, quint64 request, QString ping);
    void forgetStalePings();
    void gameClosed(const Notice &notice);
    void status(const Notice &notice);
    void password(const Notice &notice);
    void joinRequest(const Notice &notice);
    bool pendingJoinStep(const Notice &notice);
    void country(const Notice &notice);

    Lobby &m_lobby;
    // The look-up or ping out for each host's latest announcement. An answer counts only while its
    // request is still the host's latest and the row it belongs to is still listed under that nick.
    QHash<QString, quint64> m_hostPings;
    quint64 m_lastHostPing = 0;
    // Context of the games-list watch that forgets pings of rows that went away or were renamed.
    QObject m_rowWatch;
    bool m_watchingRows = false;
};
