#pragma once

#include <QObject>
#include <QString>

class LobbyControls;

// The one writer of the main window's control states. The modules say what happened; this says which
// buttons and inputs that leaves usable, and what the topic line and the caption show. Create Game
// comes on with the channel's name list, whenever a signed-in tick finds GTA2 not running, and when a
// join launch fails or a host launch finds GTA2 running; it goes off at start-up and sign-out, while
// the user's game is announced or withdrawn and while GTA2 is started to join.
class ControlStates : public QObject {
    Q_OBJECT

public:
    explicit ControlStates(LobbyControls &controls, QObject *parent = nullptr);

    // Start-up, before any sign-in: nothing to host or chat in yet, the help site in the topic line.
    void startingUp(const QString &helpSite);
    // The caption names the nick in use, or the one the next sign-in asks for.
    void showNick(const QString &nick);

    // The session.
    void signInStarted();
    void signInAbandoned();
    void connecting();
    void signedOut();

    // The channel.
    void namesListed();
    void loginCompleted();
    void topicChanged(const QString &topic);
    void noTopic();
    void channelJoined();

    // The one-second watch.
    void gamesListLocked();
    void gamesListUnlocked();
    void gta2Running();
    void gta2NotRunning();
    void socketClosed(bool signInPending);
    void socketClosing();
    void socketFailed();

    // GTA2 launches and the user's game.
    void hostRefused();
    void joinStarting();
    void joinFailed();
    void waitingForHamachi();
    void hamachiWaitEnded();
    void hostedGameAnnouncing();
    void hostedGameWithdrawing();

    // The chat input after a send.
    void chatInputCleared();
    void nextMessageStarted();

private:
    void focusChatInput();

    LobbyControls &m_controls;
};
