#pragma once

#include "platform/window_driver.h"

#include <QStringList>

// Windows that exist only in the test: a list of titles, and a log of what was done to them
// ("front <title>", "altc <title>"). Bringing to the front or typing can be made to fail.
class FakeWindowDriver : public WindowDriver {
public:
    QStringList titles;    // the open windows
    QString failure;       // non-empty: front and Alt+C fail with this reason
    QStringList actions;

    std::optional<Window> findWindow(const QStringList &wanted) override
    {
        for (const QString &title : wanted) {
            if (const qsizetype index = titles.indexOf(title); index >= 0)
                return Window{quint64(index + 1), title};
        }
        return std::nullopt;
    }
    ActionResult bringToFront(const Window &window) override { return act(QStringLiteral("front "), window); }
    ActionResult sendAltC(const Window &window) override { return act(QStringLiteral("altc "), window); }

private:
    ActionResult act(const QString &what, const Window &window)
    {
        if (!failure.isEmpty())
            return ActionResult::failed(failure);
        actions << what + window.title;
        return ActionResult::done();
    }
};
