/*
 * Polls the games-list lock, the GTA2 process and the IRC socket once a second after start(), and
 * turns what it finds into signals, session calls and chat lines. Each tick handles the lock
 * first, then the game if the login is complete, then the socket unless the user signed out by
 * decision. The run counter carries a run of GTA2 from tick to tick: non-zero means that a run was
 * seen and its end is still to be handled. The session's user status is read and changed on both
 * the running and the not-running path.
 */
#include "status_monitor.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/duration.h"
#include "common/lobby_error.h"
#include "common/prompter.h"
#include "irc/irc_session.h"
#include "irc/roster.h"
#include "platform/process_check.h"

#include <limits>

namespace {

using SocketState = IrcSession::SocketState;

// watchSocket() also compares these texts to notice a change of state, so each state needs a text
// of its own.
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

StatusMonitor::StatusMonitor(IrcSession &session, Roster &roster, ProcessCheck &processCheck, ChatSink &chat, Prompter &prompter,
                             QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_roster(roster)
    , m_processCheck(processCheck)
    , m_chat(chat)
    , m_prompter(prompter)
{
    m_timerStatus.setInterval(kIntervalMs);
    connect(&m_timerStatus, &QTimer::timeout, this, &StatusMonitor::tick);
    // The watch here is the process check's steady user: its failures are shown the same way everywhere.
    processCheck.setFailureHandler([&chat](const QString &description) {
        // The handler captures the chat by reference and is not tied to this object, so the chat
        // must outlive every call the process check may make to it.
        chat.show(ChatColour::Black, QStringLiteral("Error searching for GTA2 in the process list: ") + description);
    });
}

void StatusMonitor::start()
{
    m_timerStatus.start();
}

void StatusMonitor::tick()
{
    // Qt does not support exceptions passing through its event loop, so they end here. A throw in
    // an early step skips the later ones: a failed process check leaves the socket unwatched until
    // the next tick.
    try {
        releaseGamesList();
        if (m_session.isLoginComplete())
            watchGta2();
        // Sign-outs by decision (and the program start) leave the socket alone until the next login.
        if (m_session.isManualSignOut())
            return;
        watchSocket();
    } catch (const std::exception &e) {
        const QString text = failureMessage(QStringLiteral("Network status timer error: Line %2 %1"), e);
        m_chat.show(ChatColour::Black, text);
        m_session.reportError(text);
    }
}

// A click locks the games list; the second tick after it lets clicks through again.
void StatusMonitor::releaseGamesList()
{
    if (!m_gamesListClickLock)
        return;
    emit gamesListLocked();
    // The first tick after a click counts to 1 and the second to 2, so the lock lasts between one
    // and two seconds. Another click meanwhile does not restart the count.
    if (++m_gamesListClickTicks >= 2) {
        m_gamesListClickLock = false;
        m_gamesListClickTicks = 0;
        emit gamesListUnlocked();
    }
}

void StatusMonitor::watchGta2()
{
    if (m_processCheck.isRunning(kGta2Exe))
        onGta2Running();
    else
        onGta2NotRunning();
}

void StatusMonitor::onGta2Running()
{
    // One tick counts as one second. At 2147483647, about 68 years, the counter goes back to 1
    // before it can overflow; 0 would mean that no run was seen.
    if (++m_gta2RunSeconds == std::numeric_limits<qint32>::max()) {
        m_gta2RunSeconds = 1;
        m_prompter.inform(AppInfo::productName(), QStringLiteral("How the hell did you run GTA2 for more than 68 years!"), false);
    }
    // Once the status reads "2" this block is skipped, so the notice does not go out every second.
    // A hosting user keeps "hosting", which onGta2NotRunning() needs to end the game.
    if (m_session.userStatus() != QLatin1String("hosting") && m_session.userStatus() != QLatin1String("2")) {
        m_session.setUserStatus(QStringLiteral("2"));
        if (m_roster.entry(m_session.currentNick())) {
            m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :S2"));
            m_roster.setStatus(m_session.currentNick(), QStringLiteral("GTA2"));
        }
    }
    emit gta2Running();
}

void StatusMonitor::onGta2NotRunning()
{
    if (m_session.userStatus() == QLatin1String("2"))
        m_session.setUserStatus({});
    emit gta2NotRunning();
    // The status is cleared before the signal, so the following ticks do not report the same
    // hosted game again.
    if (m_session.userStatus() == QLatin1String("hosting")) {
        m_session.setUserStatus({});
        emit hostedGameEnded();
    }
    if (m_gta2RunSeconds != 0) {
        emit gta2Ended();
        m_chat.show(ChatColour::Olive, QStringLiteral("GTA2.exe was running for ") + durationText(m_gta2RunSeconds, 2));
        // The roster row decides here, as the user status was already cleared above while the row
        // can still show "GTA2". The pointer is null when the own nick is not listed.
        const RosterEntry *own = m_roster.entry(m_session.currentNick());
        if (own && own->status != QLatin1String("-")) {
            m_session.send(QStringLiteral("NOTICE ") + m_session.channelName() + QStringLiteral(" :S"));
            m_session.setUserStatus({});
            m_roster.setStatus(m_session.currentNick(), QStringLiteral("-"));
        }
        // Reset last, because the duration line above needs the count; from here on the block
        // stays shut until another run is seen.
        m_gta2RunSeconds = 0;
    }
}

void StatusMonitor::watchSocket()
{
    // Read once, before the calls below can change the socket: the progress line then tells the
    // state this tick acted on.
    const SocketState state = m_session.socketState();
    const QString text = stateText(state);
    switch (state) {
    case SocketState::Closed:
        m_session.enterSignedOutState();
        emit socketClosed(m_session.isSignInPending());
        m_session.reconnectIfWanted();
        break;
    case SocketState::Closing:
        // The server closed the link: finish closing; the next tick sees the closed state.
        emit socketClosing();
        m_session.closeSocket();
        break;
    case SocketState::Error:
        // The server changes before the reconnect at the end, so that the new attempt does not go
        // to the one that just failed.
        m_session.nextServer();
        m_session.enterSignedOutState();
        emit socketFailed();
        m_session.closeSocket();
        m_session.setManualSignOut(false);
        m_session.reconnectIfWanted();
        break;
    default:
        break;
    }
    // "Login complete" stands for the connected state.
    if (text != m_lastStatusText && state != SocketState::Connected)
        m_session.showConnectionProgress(ChatColour::Purple, QStringLiteral("* ") + text + QStringLiteral(" *"));
    // Kept for Connected too, although that prints nothing: a later "Disconnected" then differs
    // from it and is shown again.
    m_lastStatusText = text;
}
