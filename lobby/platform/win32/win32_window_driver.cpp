/*
 * Carries window requests from Qt's types to Win32Windows and back. A window travels as its handle
 * in a quint64, wide enough for a 32-bit or 64-bit pointer. It may close between findWindow() and
 * a later call, which then reports a failure.
 */
#include "win32_window_driver.h"

#include "platform/win32/win32_windows.h"

namespace {

ActionResult resultOf(const Win32Windows::Result &result)
{
    return result.ok ? ActionResult::done() : ActionResult::failed(QString::fromStdWString(result.reason));
}

} // namespace

std::optional<WindowDriver::Window> Win32WindowDriver::findWindow(const QStringList &titles)
{
    QStringList asked;
    std::vector<std::wstring> wide;
    for (const QString &title : titles) {
        // An empty title would match any untitled window.
        if (title.isEmpty())
            continue;
        // Both lists grow together, so an index into wide names the same title in asked. For the
        // titles "" and "GTA2", index 0 is "GTA2" in both.
        asked << title;
        wide.push_back(title.toStdWString());
    }
    const auto found = Win32Windows::find(wide);
    if (!found)
        return std::nullopt;
    return Window{quint64(found->handle), asked.value(qsizetype(found->titleIndex))};
}

ActionResult Win32WindowDriver::bringToFront(const Window &window)
{
    return resultOf(Win32Windows::bringToFront(std::uintptr_t(window.handle)));
}

ActionResult Win32WindowDriver::sendAltC(const Window &window)
{
    return resultOf(Win32Windows::sendAltC(std::uintptr_t(window.handle)));
}
