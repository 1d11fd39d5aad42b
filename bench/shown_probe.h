#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>

// For the start-up benchmark: once the window has been exposed (and so drawn), print "shown", then run
// `then` (by default: end at once).
inline void reportWhenShown(QWidget *window, std::function<void()> then = [] { QCoreApplication::exit(0); })
{
    auto report = [then] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        then();
    };
    QWindow *handle = window->windowHandle();
    if (handle && handle->isExposed()) {
        QTimer::singleShot(0, report);
        return;
    }
    struct ExposeWatch : QObject {
        std::function<void()> done;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed() && done) {
                // Expose handling paints the window; report right after it.
                QTimer::singleShot(0, done);
                done = nullptr;
            }
            return false;
        }
    };
    auto *watch = new ExposeWatch;
    watch->setParent(window);
    watch->done = report;
    window->windowHandle()->installEventFilter(watch);
}
