#pragma once

#include "gta2/host_offer.h"
#include "hosted_game.h"
#include "net/host_name_resolver.h"
#include "pending_join.h"
#include "platform/host_pinger.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QString>
#include <functional>
#include <memory>

class Alerts;
class ChatSink;
class CountryTable;
class GamesList;
class Gta2Install;
class IrcSession;
class LobbySettingsStore;
class LocalPlayer;
class ProcessCheck;
class Roster;

// The coded lobby messages inside IRC notices: announcements, closes, statuses, countries and both
// halves of the join handshake. The dispatcher's notices that are not from NickServ come to
// handleNotice. Whatever a peer sends changes at most its own games-list row and roster cells.
class LobbyProtocol : public QObject {
    Q_OBJECT

public:
    // The channel and its two lists, with the country table their rows name.
    struct Channel {
        IrcSession &session;
        Roster &roster;
        GamesList &games;
        const CountryTable &countries;
    };
    // The user's side of the announcements: the settings, the player, whether GTA2 runs, its version.
    struct UserSide {
        LobbySettingsStore &settings;
        LocalPlayer &player;
        ProcessCheck &processCheck;
        const Gta2Install &gta2;
    };
    // Pings announcing hosts, and looks up those known by name; answers come later, on this thread.
    struct HostLookups {
        HostPinger &pinger;
        HostNameResolver &resolver;
    };

    LobbyProtocol(Channel channel, Alerts &alerts, ChatSink &chat, UserSide user, HostLookups lookups, QObject *parent = nullptr);

    void handleNotice(const QString &sender, const QString &host, const QString &params);
    // A WHO reply for a lobby user: the granted host's address while a join waits for it, otherwise
    // the player's country for the roster.
    void onLobbyUserListed(const QString &nick, const QString &host, const QString &countryCode);
    // The end of a WHO reply: a granted host that was not listed has left.
    void onWhoEnded(const QString &target);
    // A player left the channel: a join of their game ends.
    void onPlayerLeft(const QString &nick);
    // The session ended: a join in progress ends with it, and whether the user's game is up is asked
    // again once signed in.
    void onSignedOut();
    // A newcomer hears about the user's game at once instead of waiting for the next announcement.
    void onPlayerJoined(const QString &nick);
    // GTA2 is not running: no game of the user's can be up.
    void onGta2NotRunning() { m_hostedGame.setGameAnnounced(false); }

    // The announcement of the user's hosted game, addressed to `target`.
    QString announcementLine(const QString &target) const;
    // Guest side: ask the host to join, with or without the game's password first.
    void sendJoinRequest(const QString &hostNick);
    void sendPassword(const QString &hostNick, const QString &password);
    // After the grant: ask the server for the host's address.
    void startJoinLookup(const QString &hostNick);
    // The address the WHO reply gave for a pending join (empty: search the local network).
    void continueJoin(const QString &address);
    // Announces the user's hosted game to the channel, or announces it again with its current values,
    // and shows it as the user's own games-list row.
    void advertiseHostedGame();
    // Removes the user's game from the games list and tells the channel it ended.
    void withdrawHostedGame();

    // The user's game while hosting; the host launch fills it.
    const HostedGame &hostedGame() const { return m_hostedGame; }
    void setHostedGame(const HostedGame &game) { m_hostedGame = game; }
    // A host launch's game: its values replace the hosted game's; whether it is announced stays.
    void offerGame(const HostOffer &offer);
    // GTA2's map number as the map watcher last saw it.
    void setLastMapIndex(int index) { m_hostedGame.lastMapIndex = index; }
    // The host picked another map in GTA2's network window: announce the game again with it.
    void changeHostedMap(const QString &description, const QString &mmpFile);
    // The guest's join exchange in progress, and what the grant brought.
    const PendingJoin &pendingJoin() const { return m_pendingJoin; }
    const QString &joinHamachiPassword() const { return m_joinHamachiPassword; }
    // A WHO for the host of a granted join is out.
    bool isJoinLookupPending() const { return !m_joinLookupNick.isEmpty(); }
    // Forgets the join in progress without a line (its time-out goes with it).
    void cancelJoinLookup() { endJoin(); }
    // The host whose game the user is joining (asked, or granted and looked up); empty when none.
    QString joiningHost() const;
    // Ends the join exchange in progress, if any, with `reason` in the chat (a new click, sign-out).
    void abandonJoin(const QString &reason);
    // How long a guest waits for the host's answer, and then for the host's address.
    static constexpr int kJoinAnswerMs = 30000;
    void setJoinAnswerTimeout(int ms) { m_joinWait.setInterval(ms); }

    // Starts GTA2 to join at the stored join address.
    void setJoinLauncher(std::function<void(const QString &address)> launcher) { m_joinLauncher = std::move(launcher); }

signals:
    // The user's game is about to be announced (again), or withdrawn: no second game can be created meanwhile.
    void hostedGameAnnouncing();
    void hostedGameWithdrawing();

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
    void joinWaitEnded();
    bool endJoin();
    void country(const Notice &notice);

    IrcSession &m_session;
    Roster &m_roster;
    GamesList &m_games;
    Alerts &m_alerts;
    ChatSink &m_chat;
    LobbySettingsStore &m_settings;
    LocalPlayer &m_player;
    ProcessCheck &m_processCheck;
    const CountryTable &m_countries;
    const Gta2Install &m_gta2;

    HostedGame m_hostedGame;
    PendingJoin m_pendingJoin;
    QString m_joinHamachiPassword;
    // The granted host whose address a WHO is out for; empty: none.
    QString m_joinLookupNick;
    // Ends a join whose host's answer, or whose host's address, does not come.
    QTimer m_joinWait;
    HostPinger &m_pinger;
    HostNameResolver &m_resolver;
    std::function<void(const QString &address)> m_joinLauncher;

    // The look-up or ping out for each host's latest announcement. An answer counts only while its
    // request is still the host's latest and the row it belongs to is still listed under that nick.
    QHash<QString, quint64> m_hostPings;
    quint64 m_lastHostPing = 0;
    // Context of the games-list watch that forgets pings of rows that went away or were renamed.
    QObject m_rowWatch;
    bool m_watchingRows = false;
};
