#include "status_monitor.h"

#include "common/app_info.h"
#include "common/duration.h"
#include "common/lobby_error.h"
#include "common/prompter.h"
#include "core/lobby.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "platform/process_check.h"
#include "protocol/lobby_protocol.h"

#include <limits>

namespace {

using SocketState = IrcSession::SocketState;

QString stateText(SocketState state)
{
    switch (state) {
    case SocketState::Closed:
        return QStringLiteral("Disconnected");
    case SocketState::Open:
        return QStringLiteral("Open");
    case SocketState::Listening:
        return QStringLiteral("Listening");
    case SocketState::ConnectionPending:
        return QStringLiteral("Connection pending");
    case SocketState::ResolvingHost:
        return QStringLiteral("Resolving host");
    case SocketState::HostResolved:
        return QStringLiteral("Host resolved");
    case SocketState::Connecting:
        return QStringLiteral("Connecting");
    case SocketState::Connected:
        return QStringLiteral("Connected");
    case SocketState::Closing:
        return QStringLiteral("Closing");
    case SocketState::Error:
        return QStringLiteral("Socket Error.  The server could be down or the host may not be resolving.");
    }
    return QString();
}

const QString kGta2Exe = QStringLiteral("gta2.exe");

} // namespace

StatusMonitor::StatusMonitor(Lobby &lobby, QObject *parent)
    : QObject(parent)
    , m_lobby(lobby)
{
    m_timerStatus.setInterval(kIntervalMs);
    connect(&m_timerStatus, &QTimer::timeout, this, &StatusMonitor::tick);
    // The watch here is the process check's steady user: its failures are shown the same way everywhere.
    lobby.processCheck().setFailureHandler([&lobby](const QString &description) {
        lobby.displaychat(ChatColour::Black, QStringLiteral("Error searching for GTA2 in the process list: ") + description);
    });
}

void StatusMonitor::start()
{
    m_timerStatus.start();
}

void StatusMonitor::tick()
{
    int step = 1;
    try {
        releaseGamesList();
        step = 2;
        if (m_lobby.session().loginComplete)
            watchGta2(step);
        step = 3;
        // Sign-outs by decision (and the program start) leave the socket alone until the next login.
        if (m_lobby.session().manualSignOut)
            return;
        step = 4;
        watchSocket(step);
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Network status timer error: Line ") + QString::number(step) + QLatin1Char(' ') + failureText(e);
        m_lobby.displaychat(ChatColour::Black, text);
        m_lobby.session().ErrorReport(text);
    }
}

// A click locks the games list; the second tick after it lets clicks through again.
void StatusMonitor::releaseGamesList()
{
    if (!gamesListClickLock)
        return;
    m_lobby.controls().setGamesListEnabled(false);
    if (++gamesListClickTicks >= 2) {
        gamesListClickLock = false;
        gamesListClickTicks = 0;
        m_lobby.controls().setGamesListEnabled(true);
    }
}

void StatusMonitor::watchGta2(int &step)
{
    step = 20;
    if (m_lobby.processCheck().IsCheckProcess(kGta2Exe))
        gta2Running(step);
    else
        gta2NotRunning(step);
}

void StatusMonitor::gta2Running(int &step)
{
    IrcSession &session = m_lobby.session();
    step = 21;
    if (++gta2RunSeconds == std::numeric_limits<qint32>::max()) {
        gta2RunSeconds = 1;
        m_lobby.prompter().inform(AppInfo::productName(), QStringLiteral("How the hell did you run GTA2 for more than 68 years!"), false);
    }
    step = 22;
    if (session.userStatus != QLatin1String("hosting") && session.userStatus != QLatin1String("2")) {
        session.userStatus = QStringLiteral("2");
        if (m_lobby.roster().entry(session.currentNick)) {
            session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :S2"));
            m_lobby.roster().setStatus(session.currentNick, QStringLiteral("GTA2"));
        }
    }
    step = 23;
    m_lobby.controls().setGta2VersionChoiceEnabled(false);
}

void StatusMonitor::gta2NotRunning(int &step)
{
    IrcSession &session = m_lobby.session();
    LobbyControls &controls = m_lobby.controls();
    step = 24;
    if (session.userStatus == QLatin1String("2"))
        session.userStatus.clear();
    m_lobby.protocol().hostedGame.setGameAnnounced(false);
    controls.setGta2VersionChoiceEnabled(true);
    controls.setCreateGameEnabled(true);
    step = 25;
    if (session.userStatus == QLatin1String("hosting")) {
        session.userStatus.clear();
        m_lobby.protocol().RemovePlayersGameFromList();
    }
    step = 26;
    if (gta2RunSeconds != 0) {
        m_lobby.displaychat(ChatColour::Olive, QStringLiteral("GTA2.exe was running for ") + FormatDuration(gta2RunSeconds, 2));
        const RosterEntry *own = m_lobby.roster().entry(session.currentNick);
        if (own && own->status != QLatin1String("-")) {
            session.send(QStringLiteral("NOTICE ") + session.channelName + QStringLiteral(" :S"));
            session.userStatus.clear();
            m_lobby.roster().setStatus(session.currentNick, QStringLiteral("-"));
        }
        gta2RunSeconds = 0;
    }
}

void StatusMonitor::watchSocket(int &step)
{
    IrcSession &session = m_lobby.session();
    LobbyControls &controls = m_lobby.controls();
    const SocketState state = session.socketState();
    const QString text = stateText(state);
    switch (state) {
    case SocketState::Closed:
        step = 40;
        session.SetSignedOutState();
        if (!session.signInPending)
            controls.setSignInEnabled(true);
        step = 41;
        session.AutoReconnect();
        break;
    case SocketState::Closing:
        // The server closed the link: finish closing; the next tick sees the closed state.
        step = 48;
        controls.setSignOutEnabled(false);
        session.closeSocket();
        break;
    case SocketState::Error:
        step = 49;
        session.NextServer();
        session.SetSignedOutState();
        controls.setSignInEnabled(true);
        session.closeSocket();
        session.manualSignOut = false;
        step = 50;
        session.AutoReconnect();
        break;
    default:
        break;
    }
    step = 5;
    // "Login complete" stands for the connected state.
    if (text != lastStatusText && state != SocketState::Connected)
        m_lobby.displaychat(ChatColour::Purple, QStringLiteral("* ") + text + QStringLiteral(" *"));
    lastStatusText = text;
}
