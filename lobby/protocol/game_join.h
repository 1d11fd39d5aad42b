#pragma once

#include <QString>

class ChatSink;
class GamesList;
class Gta2Install;
class Gta2Starter;
class HamachiClient;
class HamachiGuestSteps;
class IrcSession;
class LobbyProtocol;
class LobbySettingsStore;
class MapLister;
class ProbeGta2;
class ProcessCheck;
class Prompter;
class Roster;
class StatusMonitor;
class StatusSink;

// The guest's side of a join, from the click on a game to the request sent to its host: every check
// that can be made before asking (host still there, not the user, GTA2 not running, the same GTA2
// version, the map at hand) and the password of a locked game. The host's grant and the join launch
// follow in the lobby protocol; the join launch after them runs the guest's Hamachi steps first when
// the host plays over Hamachi. The map name, description and comment come from another player: they
// never become a path or a command without the map name checks.
class GameJoin {
public:
    struct Services {
        LobbyProtocol &protocol;
        IrcSession &session;
        Roster &roster;
        GamesList &games;
        StatusMonitor &status;   // holds the games list's click lock
        ProbeGta2 &probe;
        ProcessCheck &processes;
        Gta2Install &gta2;
        MapLister &maps;
        StatusSink &statusBox;   // the create-game window's status box, also while it is not shown
        Prompter &prompter;
        LobbySettingsStore &settings;
        ChatSink &chat;
        HamachiClient &hamachi;
        HamachiGuestSteps &hamachiSteps;
        Gta2Starter &starter;
    };

    explicit GameJoin(Services services) : m_services(services) {}

    // A click on the games list's row `row` (0-based). Clicks within a second or two of the last
    // one are ignored.
    void onGameClicked(int row);
    // The checks and the request for the game of `host`, the list's `position` (1-based).
    void joinGame(const QString &host, int position);

    // The join launch once the host's address is known (empty: GTA2 searches the local network): for
    // a game on Hamachi the guest's Hamachi steps come first, and GTA2 then searches the local network.
    void launchJoin(const QString &address);

    // What the join launch takes from the clicked row.
    QString joinComment() const { return m_joinComment; }
    QString joinHamachiNetwork() const { return m_joinHamachiNetwork; }

private:
    bool versionMatches(const QString &hostLabel);
    bool mapAtHand(const QString &mmpFile, const QString &description);
    void checkHamachiAndAsk(const QString &host, bool locked);
    void askHost(const QString &host, bool locked);
    void askPasswordAndSend(const QString &host);
    QString helpSite();

    Services m_services;
    QString m_joinComment;
    QString m_joinHamachiNetwork = QStringLiteral("-");
    quint64 m_attempt = 0; // a later click makes an earlier attempt's late answers void
};
