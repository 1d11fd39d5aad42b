#pragma once

#include "platform/shell_launcher.h"

#include <QList>

// Records what the lobby asked the shell to open; can be made to fail.
class FakeShellLauncher : public ShellLauncher {
public:
    QList<Request> opened;
    QString failure; // non-empty: every open fails with this reason

    ActionResult open(const Request &request) override
    {
        opened << request;
        return failure.isEmpty() ? ActionResult::done() : ActionResult::failed(failure);
    }
    // Paths as a Windows program on drive Z: would name them.
    QString programPath(const QString &localPath) override { return QStringLiteral("Z:") + QString(localPath).replace(QLatin1Char('/'), QLatin1Char('\\')); }
};
