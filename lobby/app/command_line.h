#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for, read before any window exists: an option that answers in the
// terminal (help, version) needs no display, and an unknown option never starts the lobby.
// Everything else is the lobby's own arguments, as Lobby::startUp takes them (a join address).
class CommandLine {
public:
    enum class Mode {
        StartLobby,
        Help,
        Version,
        Check, // the setup check in the terminal
        UnknownOption,
    };

    // The arguments after the program's name.
    explicit CommandLine(const QStringList &arguments);

    Mode mode() const { return m_mode; }
    // The arguments the lobby starts with (StartLobby only).
    QStringList lobbyArguments() const { return m_lobbyArguments; }

    // What a mode that ends at once prints and the process's exit code.
    QString standardOutput() const;
    QString standardError() const;
    int exitCode() const;

    // Prints standardOutput() and standardError(), returns exitCode().
    int answer() const;

    static QString usage();

private:
    Mode m_mode = Mode::StartLobby;
    QStringList m_lobbyArguments;
    QString m_unknownOption;
};
