#pragma once

#include "platform/action_result.h"

#include <QStringList>
#include <functional>
#include <optional>

// Other programs' top-level windows (GTA2's network window, the GTA2 Manager): found by their exact
// title, brought to the front and typed into.
class WindowDriver {
public:
    struct Window {
        quint64 handle = 0; // the platform's window handle; meaningless elsewhere
        QString title;      // the title it was found by
    };

    virtual ~WindowDriver() = default;

    // The window carrying the first of `titles`, tried in that order; nullopt when none exists or the
    // windows cannot be reached.
    virtual std::optional<Window> findWindow(const QStringList &titles) = 0;
    // Makes the window the foreground window, restoring it when minimised.
    virtual ActionResult bringToFront(const Window &window) = 0;
    // Brings the window to the front and types Alt+C into it. Nothing is typed when the window does
    // not become the foreground window: the keys would land in another program.
    virtual ActionResult sendAltC(const Window &window) = 0;

    // The same, for callers that must not wait: `done` hears the outcome, later where the windows are
    // slow to reach (Wine), at once where they are not.
    virtual void findWindowLater(const QStringList &titles, std::function<void(std::optional<Window>)> done) { done(findWindow(titles)); }
    virtual void bringToFrontLater(const Window &window, std::function<void(ActionResult)> done) { done(bringToFront(window)); }
    virtual void sendAltCLater(const Window &window, std::function<void(ActionResult)> done) { done(sendAltC(window)); }
};
