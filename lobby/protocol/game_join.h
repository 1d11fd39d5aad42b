#pragma once

#include "common/reporting.h"
#include "gta2/gta2_installation.h"

#include <QString>

class GamesList;
class IrcSession;
class JoinLaunch;
class JoinRequest;
class LobbySettingsStore;
class ProbeGta2;
class Roster;
class StatusMonitor;
class StatusSink;
struct JoinDecision;
struct JoinSnapshot;

// The guest's side of a join, from the click on a game to the request sent to its host: reads what the
// checks need, lets JoinCheck decide, and acts on the decision (the version switch, the map kept in
// "data", the refusal's lines), then hands the game to the request. The host's grant and the join
// launch follow in the lobby protocol and JoinLaunch. The map name, description and comment come from
// another player: they never become a path or a command without the map name checks.
class GameJoin {
public:
    // What a click reads and holds in the lobby.
    struct Context {
        IrcSession &session;
        Roster &roster;
        GamesList &games;
        StatusMonitor &status; // holds the games list's click lock
        ProbeGta2 &probe;
        LobbySettingsStore &settings;
    };

    // `statusBox`: the create-game window's, which takes the map keeping's lines also while not shown.
    GameJoin(Context context, Gta2Installation install, Reporting reporting, StatusSink &statusBox, JoinRequest &request, JoinLaunch &launch)
        : m_context(context), m_install(install), m_reporting(std::move(reporting)), m_statusBox(statusBox), m_request(request), m_launch(launch)
    {
    }

    // A click on the games list's row `row` (0-based). Clicks within a second or two of the last
    // one are ignored.
    void onGameClicked(int row);
    // The checks and the request for the game of `host`, the list's `position` (1-based).
    void joinGame(const QString &host, int position);

private:
    JoinSnapshot snapshot(const QString &host, int position, bool hostOnline);
    void act(const QString &host, const JoinDecision &decision);
    void keepMap(const QString &mmpFile);
    QString helpSite();

    Context m_context;
    Gta2Installation m_install;
    Reporting m_reporting;
    StatusSink &m_statusBox;
    JoinRequest &m_request;
    JoinLaunch &m_launch;
};
