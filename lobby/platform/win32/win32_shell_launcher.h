#pragma once

#include "platform/shell_launcher.h"

// Starts programs with the Windows shell, through the same Win32 code the Linux lobby's helper runs.
class Win32ShellLauncher : public ShellLauncher {
public:
    ActionResult open(const Request &request) override;
    QString programPath(const QString &localPath) override;
};
