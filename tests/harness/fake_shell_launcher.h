#pragma once

#include "platform/shell_launcher.h"

#include <QList>
#include <functional>

// Records what the lobby asked the shell to open; can be made to fail.
class FakeShellLauncher : public ShellLauncher {
public:
    QList<Request> opened;
    QString failure; // non-empty: every open fails with this reason
    // Runs as each request comes, before it is answered (to look at the lobby as GTA2 would find it).
    std::function<void(const Request &)> whileOpening;

    ActionResult open(const Request &request) override
    {
        opened << request;
        if (whileOpening)
            whileOpening(request);
        return failure.isEmpty() ? ActionResult::done() : ActionResult::failed(failure);
    }
    // Paths as a Windows program on drive Z: would name them.
    QString programPath(const QString &localPath) override { return QStringLiteral("Z:") + QString(localPath).replace(QLatin1Char('/'), QLatin1Char('\\')); }
};
