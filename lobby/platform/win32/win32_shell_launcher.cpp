/*
 * Translates a launch request from Qt's types for Win32Shell::open and its result back into an
 * ActionResult. File and folder get backslashes on the way, while verb and parameters pass
 * unchanged, so a path inside the parameters must already have its Windows form, which
 * programPath() gives.
 */
#include "win32_shell_launcher.h"

#include "platform/win32/win32_shell.h"

#include <QDir>

#include <windows.h>

namespace {

int showOf(ShellLauncher::ShowMode show)
{
    switch (show) {
    case ShellLauncher::ShowMode::Minimized:
        return SW_SHOWMINIMIZED;
    case ShellLauncher::ShowMode::Maximized:
        return SW_SHOWMAXIMIZED;
    case ShellLauncher::ShowMode::Hidden:
        return SW_HIDE;
    // Normal shares the final return with any value outside the enum. Without a default label the
    // compiler can warn about a new mode that has no case.
    case ShellLauncher::ShowMode::Normal:
        break;
    }
    return SW_SHOWNORMAL;
}

} // namespace

ActionResult Win32ShellLauncher::open(const Request &request)
{
    if (request.file.isEmpty())
        return ActionResult::failed(QStringLiteral("No file was named."));
    const Win32Shell::Result result = Win32Shell::open(request.verb.toStdWString(), QDir::toNativeSeparators(request.file).toStdWString(),
                                                       request.parameters.toStdWString(),
                                                       QDir::toNativeSeparators(request.folder).toStdWString(), showOf(request.show));
    return result.ok ? ActionResult::done() : ActionResult::failed(QString::fromStdWString(result.reason));
}

QString Win32ShellLauncher::programPath(const QString &localPath)
{
    return QDir::toNativeSeparators(localPath);
}
