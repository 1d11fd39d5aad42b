#pragma once

#include "platform/action_result.h"

#include <QString>
#include <functional>

// Opens a program or document through the platform's shell, as a double click would.
class ShellLauncher {
public:
    enum class ShowMode { Normal, Minimized, Maximized, Hidden };

    struct Request {
        QString verb = QStringLiteral("Open");
        QString file;       // a path of this system
        QString parameters; // the command-line text after the program, passed as it is
        QString folder;     // the working folder; empty: the shell's choice
        ShowMode show = ShowMode::Normal;
    };

    virtual ~ShellLauncher() = default;

    // Done once the shell has started the program (it does not wait for it to end).
    virtual ActionResult open(const Request &request) = 0;
    // The same, for callers that must not wait: `done` hears the outcome, later where the shell is slow
    // to reach (Wine), at once where it is not.
    virtual void openLater(const Request &request, std::function<void(ActionResult)> done) { done(open(request)); }
    // A path of this system as the started program names it (for a path passed as a parameter).
    virtual QString programPath(const QString &localPath) = 0;
};
