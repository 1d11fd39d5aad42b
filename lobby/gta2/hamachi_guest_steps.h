#pragma once

#include <QObject>
#include <QString>
#include <functional>

class ChatSink;
class HamachiClient;
class LocalPlayer;
class Prompter;

// The guest's Hamachi steps before GTA2 is started to join a game hosted on Hamachi: the host's network
// name and password checked, Hamachi started when it does not run (the games list off meanwhile), the
// command file written and Hamachi told to join, each manual step confirmed by the player. GTA2 then
// searches the local network, which holds the Hamachi network. Where Hamachi joins by the command file
// (Windows), a file that cannot be written stops the join; elsewhere the join goes on without it. The
// questions never hold up the lobby.
class HamachiGuestSteps : public QObject {
    Q_OBJECT

public:
    struct Services {
        HamachiClient &hamachi;
        Prompter &prompter;
        LocalPlayer &player; // its join address is emptied
        ChatSink &chat;
    };

    explicit HamachiGuestSteps(Services services, QObject *parent = nullptr) : QObject(parent), m_services(services) {}

    // `network` and `password` as the host sent them. `done(true)`: start GTA2 to search the local
    // network; `done(false)`: the join stops. A run while one is in progress does nothing at all.
    void run(const QString &network, const QString &password, std::function<void(bool go)> done);
    bool isInProgress() const { return m_inProgress; }

signals:
    // Hamachi is being started and the player asked to say when it is up; then the answer came.
    void waitingForHamachi();
    void hamachiWaitEnded();

private:
    void startHamachi(const QString &network, const QString &password);
    void join(const QString &network, const QString &password);
    void finish(bool go);

    Services m_services;
    bool m_inProgress = false;
    std::function<void(bool)> m_done;
};
