/*
 * Defers a callback until a window has been drawn: a window that is already exposed, or has no
 * window handle, gets it through a zero timer, and otherwise an event filter waits for the first
 * event that finds the handle exposed.
 */
#include "when_exposed.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class ExposeWatch : public QObject {
public:
    ExposeWatch(QWindow *window, std::function<void()> then)
        : QObject(window)
        , m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && m_then) {
            // The expose event paints the window; the work follows right after.
            QTimer::singleShot(0, watched, std::move(m_then));
            // A moved-from function may still test as set; clearing it keeps a second expose
            // event, arriving before the deletion, from queuing another call.
            m_then = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

void whenExposed(QWidget *window, std::function<void()> then)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, window, std::move(then));
        return;
    }
    new ExposeWatch(handle, std::move(then));
}
