#include "gta2_manager.h"

#include "common/chat_sink.h"
#include "gta2/gta2_install.h"
#include "platform/shell_launcher.h"
#include "platform/window_driver.h"

#include <QFileInfo>

void Gta2Manager::launch()
{
    try {
        bool found = false;
        if (bringRunningToFront(&found))
            return;
        if (!found && startFromGta2Folder())
            return;
    } catch (const std::exception &) {
        // Told below, like every other way this can fail.
    }
    m_chat.show(ChatColour::Red, QStringLiteral("Error launching GTA2 Manager"));
}

bool Gta2Manager::bringRunningToFront(bool *found)
{
    WindowDriver &windows = m_windows;
    const auto window = windows.findWindow({windowTitle()});
    *found = window.has_value();
    return window && windows.bringToFront(*window).ok;
}

bool Gta2Manager::startFromGta2Folder()
{
    const QString folder = m_gta2.folder();
    if (folder.isEmpty() || !QFileInfo(folder + fileName()).isFile())
        return false;
    ShellLauncher::Request request;
    request.verb = QStringLiteral("Open");
    request.file = folder + fileName();
    request.folder = folder;
    request.show = ShellLauncher::ShowMode::Normal;
    return m_shell.open(request).ok;
}
