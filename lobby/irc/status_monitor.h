#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class Lobby;

// The one-second watch over the games-list click lock, GTA2 running and the IRC socket.
class StatusMonitor : public QObject {
    Q_OBJECT

public:
    explicit StatusMonitor(Lobby &lobby, QObject *parent = nullptr);

    void start();
    void tick();

    qint32 gta2RunSeconds = 0;
    QString lastStatusText;
    bool gamesListClickLock = false;
    int gamesListClickTicks = 0;

private:
    Lobby &m_lobby;
    QTimer m_timerStatus;
};
