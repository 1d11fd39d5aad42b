#pragma once

#include "net/host_name_resolver.h"

#include <QString>
#include <memory>

class Lobby;

// The chat input's send operation: plain text to the channel, "/" commands, the help lines.
class ChatCommands {
public:
    explicit ChatCommands(Lobby &lobby);

    // Runs the send operation on the input's text. Returns the text the input holds afterwards
    // (empty, unchanged, or "/msg Bob " for the next private message).
    QString send(const QString &input);

    // Answers /dns later, on this thread, so a silent DNS server never freezes the lobby.
    std::unique_ptr<HostNameResolver> resolver;

private:
    // One parsed command line; `arguments` is the input from the start of the arguments.
    struct Command {
        QString input;
        QString word;
        QString name;
        QString arguments;
        QString firstArgument;
    };
    enum class Outcome { Clear, Keep, NextMessage };

    Outcome run(const Command &command, int &step, QString &nextInput);
    Outcome me(const Command &command);
    void dns(const QString &hostName);
    void away();
    void back();
    Outcome msg(const Command &command, QString &nextInput);
    void quit(const Command &command);
    void showHelp();

    Lobby &m_lobby;
};
