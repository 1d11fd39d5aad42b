#pragma once

#include "platform/shell_launcher.h"

#include <QObject>
#include <memory>
#include <variant>

class WineHelperClient;

// Starts programs inside GTA2's Wine prefix with the Windows shell, through lobby-wine-helper.exe;
// the file and folder are this system's paths, named as Wine sees them.
class WineShellLauncher : public ShellLauncher {
public:
    explicit WineShellLauncher(std::shared_ptr<WineHelperClient> helper);

    ActionResult open(const Request &request) override;
    void openLater(const Request &request, std::function<void(ActionResult)> done) override;
    // The Wine name of the path ("Z:\\home\\..."); the path itself when no drive of the prefix reaches it.
    QString programPath(const QString &localPath) override;

private:
    // The helper's request line for `request`, or why there can be none.
    std::variant<QByteArray, ActionResult> requestLine(const Request &request) const;

    std::shared_ptr<WineHelperClient> m_helper;
    QObject m_context; // answers for a driver that is gone are dropped
};
