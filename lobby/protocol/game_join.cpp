#include "game_join.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "common/prompter.h"
#include "gta2/checked_files.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_starter.h"
#include "gta2/hamachi_guest_steps.h"
#include "gta2/gta2_version_switch.h"
#include "gta2/map_file_name.h"
#include "gta2/map_keeper.h"
#include "gta2/map_paths.h"
#include "gta2/map_variant_copier.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "irc/status_monitor.h"
#include "net/probe_gta2.h"
#include "platform/hamachi_client.h"
#include "platform/process_check.h"
#include "protocol/games_list.h"
#include "protocol/lobby_protocol.h"
#include "settings/session_setting.h"

namespace {

const QString kNone = QStringLiteral("-");

} // namespace

void GameJoin::onGameClicked(int row)
{
    StatusMonitor &status = m_services.status;
    if (status.isGamesListLocked())
        return;
    status.lockGamesList();
    try {
        GamesList &games = m_services.games;
        if (row < 0 || row >= games.count())
            return;
        const QString host = games.at(row).host;
        const int first = games.rowOf(host);
        if (first < 0)
            return;
        joinGame(host, first + 1);
    } catch (const std::exception &) {
        m_services.chat.show(ChatColour::Red, QStringLiteral("Error in lvLB_ItemClick"));
    }
}

QString GameJoin::helpSite()
{
    return sessionSetting(m_services.settings, SessionSetting::HelpSite);
}

void GameJoin::joinGame(const QString &host, int position)
{
    ChatSink &chat = m_services.chat;
    GamesList &games = m_services.games;
    ++m_attempt;
    try {
        // A new click replaces a join still waiting for its host.
        if (const QString previous = m_services.protocol.joiningHost(); !previous.isEmpty())
            m_services.protocol.abandonJoin(QStringLiteral("The join of ") + previous + QStringLiteral("'s game was given up."));
        m_services.probe.setTimerEnabled(false);
        if (games.count() < position)
            chat.show(ChatColour::Olive, QStringLiteral("Try again."));
        else
            m_joinComment = games.at(position - 1).comment;
        if (!m_services.roster.entry(host)) {
            chat.show(ChatColour::Red, host + QStringLiteral(" is offline"));
            games.removeGame(host);
            return;
        }
        m_services.gta2.checkAudioFiles();
        if (host == m_services.session.currentNick()) {
            chat.show(ChatColour::Black, QStringLiteral("You can't join your own game.  You can play with yourself offline!"));
            return;
        }
        if (m_services.processes.isRunning(QStringLiteral("gta2.exe"))) {
            chat.show(ChatColour::Black, QStringLiteral("GTA2 is still running in the process list.  Close GTA2 and the GTA2 network window, before "
                                                        "trying to join another game.  If the network window is not showing any games then you "
                                                        "or the host have a firewall/router setup problem.  Read ")
                                             + helpSite() + QStringLiteral("/gta2/network-help for help."));
            return;
        }
        m_services.gta2.refreshVersion();
        if (games.count() < position) {
            chat.show(ChatColour::Black, QStringLiteral("Unable to join: Game number ") + QString::number(position)
                                             + QStringLiteral(" does not exist.  Try again."));
            return;
        }
        const GameEntry row = games.at(position - 1);
        if (!versionMatches(row.version) || !mapAtHand(row.mmpFile, row.mapDescription))
            return;
        m_joinHamachiNetwork = row.hamachi.isEmpty() ? kNone : row.hamachi;
        const bool locked = row.locked == QLatin1String("Y");
        if (m_joinHamachiNetwork != kNone)
            checkHamachiAndAsk(host, locked);
        else
            askHost(host, locked);
    } catch (const std::exception &e) {
        const QString text = failureText(e) + QStringLiteral(" - Line: ") + QString::number(failureLine(e));
        chat.show(ChatColour::Red, QStringLiteral("Error while trying to join: ") + text);
        m_services.session.reportError(QStringLiteral("Error while trying to join: ") + text);
    }
}

// A host on another version is joined with the matching version copy, when there is one.
bool GameJoin::versionMatches(const QString &hostLabel)
{
    Gta2Install &gta2 = m_services.gta2;
    if (hostLabel == gta2.versionLabel())
        return true;
    ChatSink &chat = m_services.chat;
    Gta2VersionSwitch versions(gta2, chat);
    if (hostLabel == QLatin1String("?"))
        chat.show(ChatColour::Black, QStringLiteral("You need an unknown version to join this game"));
    else if (Gta2VersionSwitch::isSwitchable(hostLabel) && !versions.hasCopy(hostLabel))
        chat.show(ChatColour::Black, QStringLiteral("You need version ") + hostLabel + QStringLiteral(" to join this game"));
    versions.switchTo(hostLabel);
    if (hostLabel == gta2.versionLabel())
        return true;
    chat.show(ChatColour::Black, QStringLiteral("You should get the GTA2 patch pack from ") + helpSite()
                                     + QStringLiteral(" or ask the host to use a different version."));
    return false;
}

// The map must be in "data" or waiting in "data/tempMMP"; it is then kept in "data" with its
// player-count versions. A name that is not a plain map file name stops the join before any file work.
bool GameJoin::mapAtHand(const QString &mmpFile, const QString &description)
{
    if (mmpFile == kNone)
        return true;
    ChatSink &chat = m_services.chat;
    if (const auto refusal = MapFileName::refusal(mmpFile)) {
        chat.show(ChatColour::Red, QStringLiteral("This game's map file name \"") + MapFileName::shown(mmpFile)
                                       + QStringLiteral("\" cannot be used: ") + *refusal);
        return false;
    }
    Gta2Install &gta2 = m_services.gta2;
    MapPaths paths(gta2.folder(), m_services.maps, chat);
    if (!paths.holds(MapFolder::Data, mmpFile) && !paths.holds(MapFolder::TempMmp, mmpFile)) {
        chat.show(ChatColour::Red, QStringLiteral("You need to download and install this map ") + description + QLatin1Char(' ') + mmpFile
                                       + QStringLiteral(".  Check ") + helpSite() + QStringLiteral("/gta2maps"));
        return false;
    }
    gta2.setSelectedMapFile(mmpFile);
    CheckedFiles files(chat);
    MapKeeper(paths, files, m_services.gta2.lobbyFolder(), m_services.statusBox, chat,
              [this](const QString &text) { m_services.session.reportError(text); })
        .keepMaps(mmpFile);
    if (gta2.writeTest() && mmpFile.size() >= 7)
        MapVariantCopier(paths, files).copyForJoin(mmpFile, chat);
    return true;
}

// A game on Hamachi needs Hamachi here: running, or installed so that the join launch can start it.
void GameJoin::checkHamachiAndAsk(const QString &host, bool locked)
{
    m_services.hamachi.checkRunning([this, host, locked, attempt = m_attempt](bool running) {
        if (attempt != m_attempt)
            return;
        ChatSink &chat = m_services.chat;
        if (running) {
            chat.show(ChatColour::Olive, QStringLiteral("Hamachi was detected."));
        } else if (!m_services.hamachi.isInstalled()) {
            chat.show(ChatColour::Red, QStringLiteral("You need Hamachi to join this game.  You can download it from ")
                                           + sessionSetting(m_services.settings, SessionSetting::HamachiSite) + QLatin1Char('.'));
            if (const QString hint = m_services.hamachi.installHint(); !hint.isEmpty())
                chat.show(ChatColour::Red, hint);
            return;
        }
        askHost(host, locked);
    });
}

void GameJoin::askHost(const QString &host, bool locked)
{
    if (locked)
        askPasswordAndSend(host);
    else
        m_services.protocol.sendJoinRequest(host);
}

void GameJoin::launchJoin(const QString &address)
{
    if (m_joinHamachiNetwork == kNone || m_joinHamachiNetwork.isEmpty()) {
        m_services.starter.join(address, m_joinComment);
        return;
    }
    m_services.hamachiSteps.run(m_joinHamachiNetwork, m_services.protocol.joinHamachiPassword(), [this](bool go) {
        if (go)
            m_services.starter.join(QString(), m_joinComment);
    });
}

// An empty answer or a cancel ends the attempt; the answer comes later, so nothing waits meanwhile.
void GameJoin::askPasswordAndSend(const QString &host)
{
    m_services.prompter.askPassword(AppInfo::productName() + QStringLiteral(" - Game is locked"), QStringLiteral("What's the password?"),
                                    [this, host](bool accepted, const QString &password) {
                                        if (accepted && !password.isEmpty())
                                            m_services.protocol.sendPassword(host, password);
                                    });
}
