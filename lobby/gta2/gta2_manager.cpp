/*
 * Brings the tool's window forward or starts the tool, in steps that each answer through a
 * callback. launch() looks for the window first and turns to startFromGta2Folder() when there is
 * none. While the object lives, each path ends in finish(), which reports a failure and lets the
 * next launch() in. The callbacks hold a QPointer, since the object may be gone when they run.
 */
#include "gta2_manager.h"

#include "common/chat_sink.h"
#include "gta2/gta2_install.h"
#include "platform/shell_launcher.h"
#include "platform/window_driver.h"

#include <QFileInfo>
#include <QPointer>

void Gta2Manager::launch()
{
    if (m_launching)
        return;
    // Set before the search begins, so that even an answer given at once has finish() clear it
    // last.
    m_launching = true;
    m_windows.findWindowLater({windowTitle()}, [this, guard = QPointer<Gta2Manager>(this)](std::optional<WindowDriver::Window> window) {
        if (!guard)
            return;
        if (!window) {
            startFromGta2Folder();
            return;
        }
        m_windows.bringToFrontLater(*window, [this, guard](const ActionResult &brought) {
            if (guard)
                finish(brought.ok);
        });
    });
}

void Gta2Manager::startFromGta2Folder()
{
    const QString folder = m_gta2.folder();
    if (folder.isEmpty() || !QFileInfo(folder + fileName()).isFile()) {
        finish(false);
        return;
    }
    ShellLauncher::Request request;
    request.verb = QStringLiteral("Open");
    request.file = folder + fileName();
    request.folder = folder;
    request.show = ShellLauncher::ShowMode::Normal;
    m_shell.openLater(request, [this, guard = QPointer<Gta2Manager>(this)](const ActionResult &started) {
        if (guard)
            finish(started.ok);
    });
}

void Gta2Manager::finish(bool launched)
{
    m_launching = false;
    if (!launched)
        m_chat.show(ChatColour::Red, QStringLiteral("Error launching GTA2 Manager"));
}
