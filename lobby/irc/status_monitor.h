#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class Lobby;

// The one-second watch over the games-list click lock, GTA2 running and the IRC socket.
class StatusMonitor : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    explicit StatusMonitor(Lobby &lobby, QObject *parent = nullptr);

    void start();
    // One tick of `timerStatus`. Never throws: a failure abandons the tick with the error line and report.
    void tick();

    qint32 gta2RunSeconds = 0;
    QString lastStatusText;
    bool gamesListClickLock = false;
    int gamesListClickTicks = 0;

private:
    void releaseGamesList();
    void watchGta2(int &step);
    void gta2Running(int &step);
    void gta2NotRunning(int &step);
    void watchSocket(int &step);

    Lobby &m_lobby;
    QTimer m_timerStatus;
};
