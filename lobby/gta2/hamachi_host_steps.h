#pragma once

#include "common/chat_colour.h"

#include <QString>
#include <functional>

class ChatSink;
class HamachiClient;
class Prompter;
class StatusSink;

// The host's Hamachi steps of a host launch: the network name and password checked, Hamachi started
// unless it runs, and the player asked to confirm that the network is set up. The question never
// holds up the lobby: the launch goes on (or stops) when it is answered.
class HamachiHostSteps {
public:
    struct Services {
        HamachiClient &hamachi;
        Prompter &prompter;
        ChatSink &chat;
        StatusSink &status;                    // the create-game window's status box
        std::function<QString()> downloadSite; // where Hamachi can be downloaded
    };

    explicit HamachiHostSteps(Services services) : m_services(std::move(services)) {}

    // `network` and `password` as typed in the Hamachi boxes. `done` hears whether the launch goes on,
    // and the network name it announces; it is not called while a step is still out.
    void run(const QString &network, const QString &password, std::function<void(bool go, const QString &network)> done);
    // A run waits for Hamachi or for the player's answer.
    bool isRunning() const { return m_running; }

private:
    void tell(ChatColour colour, const QString &text);
    void confirm(const QString &network, const QString &password, std::function<void(bool, const QString &)> done);

    Services m_services;
    bool m_running = false;
};
