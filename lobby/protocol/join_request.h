#pragma once

#include <QString>

class ChatSink;
class HamachiClient;
class JoinLaunch;
class LobbyProtocol;
class LobbySettingsStore;
class Prompter;
struct JoinDecision;

// The guest's question to the host once the checks passed: Hamachi here first for a game on Hamachi,
// the password of a locked game, then the request. A new click replaces a join still in progress.
class JoinRequest {
public:
    JoinRequest(LobbyProtocol &protocol, HamachiClient &hamachi, Prompter &prompter, LobbySettingsStore &settings, ChatSink &chat,
                JoinLaunch &launch)
        : m_protocol(protocol), m_hamachi(hamachi), m_prompter(prompter), m_settings(settings), m_chat(chat), m_launch(launch)
    {
    }

    // Gives up the join still waiting for its host; late answers of the earlier attempt are void.
    void replacePending();
    // Asks the host of `host` as `decision` says; the launch learns the game's Hamachi network.
    void ask(const QString &host, const JoinDecision &decision);

private:
    void checkHamachiAndAsk(const QString &host, bool locked);
    void askHost(const QString &host, bool locked);
    void askPasswordAndSend(const QString &host);

    LobbyProtocol &m_protocol;
    HamachiClient &m_hamachi;
    Prompter &m_prompter;
    LobbySettingsStore &m_settings;
    ChatSink &m_chat;
    JoinLaunch &m_launch;
    quint64 m_attempt = 0; // a later click makes an earlier attempt's late answers void
};
