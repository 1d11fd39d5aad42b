#pragma once

#include "platform/shell_launcher.h"

#include <memory>

class WineHelperClient;

// Starts programs inside GTA2's Wine prefix with the Windows shell, through lobby-wine-helper.exe;
// the file and folder are this system's paths, named as Wine sees them.
class WineShellLauncher : public ShellLauncher {
public:
    explicit WineShellLauncher(std::shared_ptr<WineHelperClient> helper);

    ActionResult open(const Request &request) override;
    // The Wine name of the path ("Z:\\home\\..."); the path itself when no drive of the prefix reaches it.
    QString programPath(const QString &localPath) override;

private:
    std::shared_ptr<WineHelperClient> m_helper;
};
