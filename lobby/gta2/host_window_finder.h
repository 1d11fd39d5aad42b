#pragma once

#include "platform/window_driver.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class ChatSink;

// After a host launch, looks once a second for GTA2's network window and presses its create button
// (Alt+C), unless the add-on is there to press it. It keeps looking until the window exists, the
// probe hears GTA2's session (the button has been pressed), GTA2 ends or another GTA2 start needs the
// window; after a minute without the window it gives up with a line, so that a GTA2 that ended at
// once cannot have a later window pressed. It never waits for the windows' answer: a look that is
// not answered yet lets the next tick pass.
class HostWindowFinder : public QObject {
    Q_OBJECT

public:
    using Report = std::function<void(const QString &text)>;
    static constexpr int kTickMs = 1000;
    static constexpr int kTicksBeforeGivingUp = 60;

    // GTA2's network window in each of its languages, tried in this order.
    static const QStringList &networkWindowTitles();

    HostWindowFinder(WindowDriver &windows, ChatSink &chat, Report report, QObject *parent = nullptr);

    // `addOnPresses`: the add-on runs and presses the button itself; the window is only looked for.
    void start(bool addOnPresses);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    void setTickInterval(int ms) { m_timer.setInterval(ms); }

    void onFindTick();

signals:
    // The create button was pressed, or the add-on was found to own the window.
    void windowHandled();

private:
    void onLookAnswered(const std::optional<WindowDriver::Window> &window);
    void onPressAnswered(const ActionResult &pressed);
    void reportTickError(const std::exception &e);

    WindowDriver &m_windows;
    ChatSink &m_chat;
    Report m_report;
    QTimer m_timer;
    bool m_addOnPresses = false;
    int m_ticksLeft = 0;
    int m_run = 0;        // answers meant for an earlier search are dropped
    bool m_asking = false; // a look or a press waits for its answer
};
