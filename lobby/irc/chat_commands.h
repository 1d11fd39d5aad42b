#pragma once

#include <QObject>
#include <QString>

class ChatLog;
class HostNameResolver;
class IrcSession;
class Roster;

// The chat input's send operation: plain text to the channel, "/" commands, the help lines.
class ChatCommands : public QObject {
    Q_OBJECT

public:
    // `resolver` answers /dns later, on this thread, so a silent DNS server never freezes the lobby.
    ChatCommands(IrcSession &session, Roster &roster, ChatLog &chat, HostNameResolver &resolver, QObject *parent = nullptr);

    // Runs the send operation on the input's text. Returns the text the input holds afterwards
    // (empty, unchanged, or "/msg Bob " for the next private message).
    QString send(const QString &input);

signals:
    // The input was used and is empty again.
    void inputCleared();
    // The input holds the start of the next private message, to be typed on at once.
    void nextMessageStarted();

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

    Outcome run(const Command &command, QString &nextInput);
    Outcome me(const Command &command);
    void dns(const QString &hostName);
    void away();
    void back();
    Outcome msg(const Command &command, QString &nextInput);
    void quit(const Command &command);
    void showHelp();

    IrcSession &m_session;
    Roster &m_roster;
    ChatLog &m_chat;
    HostNameResolver &m_resolver;
};
