#include "setup_check_command.h"

#include "app/lobby_paths.h"
#include "check/setup_check.h"
#include "check/setup_check_text.h"
#include "common/app_info.h"
#include "common/declining_prompter.h"
#include "common/lobby_home.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "platform/process_check.h"

#include <QCoreApplication>
#include <QTextStream>

int runSetupCheckCommand(int &argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(AppInfo::versionText());
    QTextStream out(stdout);
    out << AppInfo::productName() << ' ' << AppInfo::versionText() << QStringLiteral(": checking GTA2's setup\n\n");
    out.flush();

    // Nobody to ask in a terminal: a question the lobby would put is declined.
    DecliningPrompter prompter;
    LobbyEnvironment environment;
    environment.homeFolder = lobbyHomeFolder();
    environment.settingsFolder = lobbySettingsFolder();
    environment.prompter = &prompter;
    Lobby lobby(std::move(environment));

    // What the lobby would have said in its chat meanwhile (Wine's own troubles) goes to the error output.
    QObject::connect(&lobby.chat(), &ChatLog::lineAppended, &app, [](const QString &line) {
        QTextStream(stderr) << line << '\n';
    });
    // The folder the lobby's start-up would use: Wine's registry is reached only for a prefix that
    // holds it.
    lobby.gta2().setFolder(lobby.gta2().searchFolder());
    const std::unique_ptr<SetupCheck> check = lobby.newSetupCheck();
    QObject::connect(check.get(), &SetupCheck::lineFound, &app, [&out](const SetupCheckLine &line) {
        out << setupCheckText(line) << '\n';
        out.flush();
    });
    QObject::connect(check.get(), &SetupCheck::finished, &app, [&out, &check] {
        out << '\n' << setupCheckSummary(check->problemCount()) << '\n';
        out.flush();
        QCoreApplication::exit(check->problemCount() == 0 ? 0 : 1);
    }, Qt::QueuedConnection);
    check->start();
    return QCoreApplication::exec();
}
