#include "lobby_application.h"

#include "app/command_line.h"
#include "app/lobby_paths.h"
#include "app/setup_check_command.h"
#include "common/app_info.h"
#include "common/lobby_home.h"
#include "core/lobby.h"
#include "platform/parent_terminal.h"
#include "platform/process_check.h"
#include "platform/single_instance.h"
#include "ui/main_window.h"
#include "ui/ui_prompter.h"

#include <QApplication>

namespace {

int runLobby(int &argc, char **argv, const QStringList &arguments, const LobbyApplication::ShownHook &shown)
{
    QApplication app(argc, argv);
    // The application name stays the executable's: the lock file compares it with the running
    // process's name to tell a live lock from one left by a copy that died.
    QApplication::setApplicationVersion(AppInfo::versionText());
    // Desktops match the window to the installed menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("anywhere-lobby"));

    const QString settingsFolder = lobbySettingsFolder();
    SingleInstance instance(settingsFolder);
    if (!instance.acquire())
        return 0; // another copy runs: end at once, without a window or a message

    UiPrompter prompter;
    LobbyEnvironment environment;
    environment.homeFolder = lobbyHomeFolder();
    environment.settingsFolder = settingsFolder;
    environment.prompter = &prompter;

    Lobby lobby(std::move(environment));
    MainWindow window(lobby.face());
    prompter.setParentWidget(&window);
    QObject::connect(&lobby, &Lobby::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);

    // A join from the command line shows no window; the lobby ends once GTA2 is started or the
    // player has read why not.
    if (lobby.startUp(arguments) == Lobby::StartUpResult::Exit)
        return QApplication::exec();

    window.show();
    if (shown)
        shown(&window);
    return QApplication::exec();
}

} // namespace

// The command line is read before QApplication exists: the options that answer in the terminal work
// without a display, where QApplication would abort.
int LobbyApplication::run(int &argc, char **argv, ShownHook shown)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine(arguments);
    switch (commandLine.mode()) {
    case CommandLine::Mode::StartLobby:
        return runLobby(argc, argv, commandLine.lobbyArguments(), shown);
    case CommandLine::Mode::Check:
        useParentTerminal();
        return runSetupCheckCommand(argc, argv);
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Version:
    case CommandLine::Mode::UnknownOption:
        break;
    }
    useParentTerminal();
    return commandLine.answer();
}
