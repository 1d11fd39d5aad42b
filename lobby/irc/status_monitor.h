#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class ChatSink;
class IrcSession;
class ProcessCheck;
class Prompter;
class Roster;

// The one-second watch over the games-list click lock, GTA2 running and the IRC socket.
class StatusMonitor : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    StatusMonitor(IrcSession &session, Roster &roster, ProcessCheck &processCheck, ChatSink &chat, Prompter &prompter,
                  QObject *parent = nullptr);

    void start();
    // One tick of `timerStatus`. Never throws: a failure abandons the tick with the error line and report.
    void tick();
    // A click on the games list locks it; the second tick after lets clicks through again.
    void lockGamesList() { m_gamesListClickLock = true; }
    bool isGamesListLocked() const { return m_gamesListClickLock; }
    int gamesListLockTicks() const { return m_gamesListClickTicks; }
    // Seconds GTA2 has run so far in this run of it.
    qint32 gta2RunSeconds() const { return m_gta2RunSeconds; }
    // Tests start a run near the counter's end instead of waiting for it.
    void setGta2RunSecondsForTest(qint32 seconds) { m_gta2RunSeconds = seconds; }

signals:
    // Each tick while a click's lock holds the games list; then once when the lock lets go.
    void gamesListLocked();
    void gamesListUnlocked();
    // Each tick of a signed-in session while GTA2 runs.
    void gta2Running();
    // Each tick of a signed-in session while GTA2 is not running: no hosted game can be up.
    void gta2NotRunning();
    // GTA2 ended while the user hosted: the game is to be withdrawn.
    void hostedGameEnded();
    // GTA2 was seen running and has ended.
    void gta2Ended();
    // Each tick the link is closed outside a sign-out by decision; whether a sign-in is under way.
    void socketClosed(bool signInPending);
    // The server closed the link; this side finishes closing.
    void socketClosing();
    // The link failed: the session is signed out and moves to the next server.
    void socketFailed();

private:
    void releaseGamesList();
    void watchGta2();
    void onGta2Running();
    void onGta2NotRunning();
    void watchSocket();

    IrcSession &m_session;
    Roster &m_roster;
    ProcessCheck &m_processCheck;
    ChatSink &m_chat;
    Prompter &m_prompter;
    QTimer m_timerStatus;
    qint32 m_gta2RunSeconds = 0;
    QString m_lastStatusText;
    bool m_gamesListClickLock = false;
    int m_gamesListClickTicks = 0;
};
