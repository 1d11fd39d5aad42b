#include "control_states.h"

#include "common/app_info.h"
#include "common/lobby_controls.h"

// Within each event the writes keep their order: the UI redraws on every change.

ControlStates::ControlStates(LobbyControls &controls, QObject *parent)
    : QObject(parent)
    , m_controls(controls)
{
    m_controls.setCaption(AppInfo::caption());
}

void ControlStates::startingUp(const QString &helpSite)
{
    m_controls.setCreateGameEnabled(false);
    m_controls.setSignOutEnabled(false);
    m_controls.setChatInputEnabled(false);
    m_controls.setTopic(helpSite);
}

void ControlStates::showNick(const QString &nick)
{
    m_controls.setCaption(AppInfo::captionWithNick(nick));
}

void ControlStates::signInStarted()
{
    m_controls.setSignInEnabled(false);
}

void ControlStates::signInAbandoned()
{
    m_controls.setSignInEnabled(true);
}

void ControlStates::connecting()
{
    m_controls.setSignOutEnabled(true);
    m_controls.setSignInEnabled(false);
}

void ControlStates::signedOut()
{
    m_controls.setChatInputEnabled(false);
    m_controls.setCreateGameEnabled(false);
    m_controls.setSendEnabled(false);
    m_controls.setSignOutEnabled(false);
    m_controls.setSignInEnabled(true);
}

void ControlStates::namesListed()
{
    m_controls.setCreateGameEnabled(true);
    m_controls.setSendEnabled(true);
}

void ControlStates::loginCompleted()
{
    m_controls.setChatInputEnabled(true);
    focusChatInput();
}

void ControlStates::topicChanged(const QString &topic)
{
    m_controls.setTopic(topic);
}

void ControlStates::noTopic()
{
    m_controls.setTopic(QStringLiteral("No topic set"));
}

void ControlStates::channelJoined()
{
    m_controls.setChatInputEnabled(true);
    focusChatInput();
}

void ControlStates::gamesListLocked()
{
    m_controls.setGamesListEnabled(false);
}

void ControlStates::gamesListUnlocked()
{
    m_controls.setGamesListEnabled(true);
}

void ControlStates::gta2Running()
{
    m_controls.setGta2VersionChoiceEnabled(false);
}

void ControlStates::gta2NotRunning()
{
    m_controls.setGta2VersionChoiceEnabled(true);
    m_controls.setCreateGameEnabled(true);
}

// A sign-in under way keeps its button off while the closed link is seen.
void ControlStates::socketClosed(bool signInPending)
{
    if (!signInPending)
        m_controls.setSignInEnabled(true);
}

void ControlStates::socketClosing()
{
    m_controls.setSignOutEnabled(false);
}

void ControlStates::socketFailed()
{
    m_controls.setSignInEnabled(true);
}

void ControlStates::hostRefused()
{
    m_controls.setCreateGameEnabled(true);
}

// Create Game stays off until GTA2 ends, unless the launch fails.
void ControlStates::joinStarting()
{
    m_controls.setCreateGameEnabled(false);
}

void ControlStates::joinFailed()
{
    m_controls.setCreateGameEnabled(true);
}

// No other game can be chosen until the player says Hamachi is up.
void ControlStates::waitingForHamachi()
{
    m_controls.setGamesListEnabled(false);
}

void ControlStates::hamachiWaitEnded()
{
    m_controls.setGamesListEnabled(true);
}

void ControlStates::hostedGameAnnouncing()
{
    m_controls.setCreateGameEnabled(false);
}

void ControlStates::hostedGameWithdrawing()
{
    m_controls.setCreateGameEnabled(false);
}

// A used-up input takes the focus only while it can be typed in.
void ControlStates::chatInputCleared()
{
    if (m_controls.chatInputEnabled())
        focusChatInput();
}

void ControlStates::nextMessageStarted()
{
    focusChatInput();
}

void ControlStates::focusChatInput()
{
    emit m_controls.focusChatInput();
}
