/*
 * Carries a click on a listed game through to the request sent to its host. joinGame() collects
 * the facts in snapshot(), lets JoinCheck::decide() judge them without acting, and passes the
 * decision to act(), which switches the version, shows the lines, keeps the map and asks the host,
 * in that order. Rows are 0-based in the games list and positions 1-based in the join. Exceptions
 * from any of these steps end in joinGame(), which shows and reports them.
 */
#include "game_join.h"

#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "gta2/checked_files.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_version_switch.h"
#include "gta2/map_file_name.h"
#include "gta2/map_keeper.h"
#include "gta2/map_paths.h"
#include "gta2/map_variant_copier.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "net/probe_gta2.h"
#include "platform/process_check.h"
#include "protocol/games_list.h"
#include "protocol/join_check.h"
#include "protocol/join_launch.h"
#include "protocol/join_request.h"
#include "settings/session_setting.h"

void GameJoin::onGameClicked(int row)
{
    StatusMonitor &status = m_context.status;
    if (status.isGamesListLocked())
        return;
    // Taken before the row is checked, so even a click that hits no game holds off the next ones.
    status.lockGamesList();
    try {
        GamesList &games = m_context.games;
        if (row < 0 || row >= games.count())
            return;
        // A copy, because the join may remove this host's row from the list while the name is
        // still in use.
        const QString host = games.at(row).host;
        const int first = games.rowOf(host);
        if (first < 0)
            return;
        // Row 4 becomes position 5.
        joinGame(host, first + 1);
    } catch (const std::exception &) {
        m_reporting.chat.show(ChatColour::Red, QStringLiteral("Error in lvLB_ItemClick"));
    }
}

QString GameJoin::helpSite()
{
    return sessionSetting(m_context.settings, SessionSetting::HelpSite);
}

void GameJoin::joinGame(const QString &host, int position)
{
    ChatSink &chat = m_reporting.chat;
    GamesList &games = m_context.games;
    try {
        // A new click replaces a join still waiting for its host.
        m_request.replacePending();
        m_context.probe.setTimerEnabled(false);
        if (games.count() < position)
            chat.show(ChatColour::Olive, QStringLiteral("Try again."));
        else
            m_launch.setComment(games.at(position - 1).comment);
        const bool online = m_context.roster.entry(host) != nullptr;
        // The version is read again after the audio check, whose folder dialog may point elsewhere.
        if (online) {
            m_install.gta2.checkAudioFiles();
            m_install.gta2.refreshVersion();
        }
        act(host, JoinCheck::decide(snapshot(host, position, online)));
    } catch (const std::exception &e) {
        const QString text = failureMessage(QStringLiteral("Error while trying to join: %1 - Line: %2"), e);
        chat.show(ChatColour::Red, text);
        m_reporting.report(text);
    }
}

// Reads only as far as the checks get: an offline host, the user's own game or a running GTA2 stop
// them before the installation is looked at.
JoinSnapshot GameJoin::snapshot(const QString &host, int position, bool hostOnline)
{
    JoinSnapshot s;
    s.host = host;
    s.position = position;
    s.hostOnline = hostOnline;
    if (!hostOnline)
        return s;
    s.ownNick = m_context.session.currentNick();
    s.helpSite = helpSite();
    if (host == s.ownNick)
        return s;
    s.gta2Running = m_install.processes.isRunning(QStringLiteral("gta2.exe"));
    GamesList &games = m_context.games;
    // From here on `game` stays empty, which tells the checks that no listed game was read.
    if (s.gta2Running || games.count() < position)
        return s;
    // Copied into the snapshot, so later changes to the list do not alter what is being decided.
    s.game = games.at(position - 1);
    Gta2Install &gta2 = m_install.gta2;
    s.versionLabel = gta2.versionLabel();
    if (s.game->version != s.versionLabel)
        s.versionCopyAtHand = Gta2VersionSwitch(gta2, m_reporting.chat).hasCopy(s.game->version);
    // "-" stands for no map file. The name comes from the host, so it must pass the refusal check
    // before it is used in a path.
    if (s.game->mmpFile != QLatin1String("-") && !MapFileName::refusal(s.game->mmpFile)) {
        MapPaths paths(gta2.folder(), m_install.maps, m_reporting.chat);
        s.mapAtHand = paths.holds(MapFolder::Data, s.game->mmpFile) || paths.holds(MapFolder::TempMmp, s.game->mmpFile);
    }
    return s;
}

void GameJoin::act(const QString &host, const JoinDecision &decision)
{
    ChatSink &chat = m_reporting.chat;
    // The switch comes first and is confirmed by reading the label again. If the wanted version is
    // not in place, the patch pack line is shown and the join ends, without the decision's own
    // lines, the map or the request.
    if (!decision.switchTo.isEmpty()) {
        Gta2VersionSwitch(m_install.gta2, chat).switchTo(decision.switchTo);
        if (m_install.gta2.versionLabel() != decision.switchTo) {
            const JoinLine line = JoinCheck::patchPackLine(helpSite());
            chat.show(line.colour, line.text);
            return;
        }
    }
    // Shown for refusals too, since they carry the reason.
    for (const JoinLine &line : decision.lines)
        chat.show(line.colour, line.text);
    // The roster no longer knows this host, so its row is stale.
    if (decision.refusal == JoinRefusal::HostOffline)
        m_context.games.removeGame(host);
    if (decision.refusal != JoinRefusal::None)
        return;
    // Done before the request: if keeping the map throws, the host is never asked.
    if (!decision.mmpFile.isEmpty())
        keepMap(decision.mmpFile);
    m_request.ask(host, decision);
}

// The map waits in "data" or in "data/tempMMP"; it is kept in "data" with its player-count versions.
void GameJoin::keepMap(const QString &mmpFile)
{
    Gta2Install &gta2 = m_install.gta2;
    ChatSink &chat = m_reporting.chat;
    MapPaths paths(gta2.folder(), m_install.maps, chat);
    gta2.setSelectedMapFile(mmpFile);
    CheckedFiles files(chat);
    MapKeeper(paths, files, gta2.lobbyFolder(), m_statusBox, chat, m_reporting.report).keepMaps(mmpFile);
    // With the four characters of ".mmp", 7 means at least three before it: "abc.mmp" goes on to
    // the copier, "ab.mmp" does not.
    if (gta2.writeTest() && mmpFile.size() >= 7)
        MapVariantCopier(paths, files).copyForJoin(mmpFile, chat);
}
