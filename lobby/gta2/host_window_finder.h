#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class ChatSink;
class WindowDriver;

// After a host launch, looks once a second for GTA2's network window and presses its create button
// (Alt+C), unless the add-on is there to press it. It keeps looking until the window exists or the
// probe hears GTA2's session, which means the button has been pressed.
class HostWindowFinder : public QObject {
    Q_OBJECT

public:
    using Report = std::function<void(const QString &text)>;
    static constexpr int kTickMs = 1000;

    // GTA2's network window in each of its languages, tried in this order.
    static const QStringList &networkWindowTitles();

    HostWindowFinder(WindowDriver &windows, ChatSink &chat, Report report, QObject *parent = nullptr);

    // `addOnPresses`: the add-on runs and presses the button itself; the window is only looked for.
    void start(bool addOnPresses);
    void stop() { m_timer.stop(); }
    bool isRunning() const { return m_timer.isActive(); }
    void setTickInterval(int ms) { m_timer.setInterval(ms); }

    void onFindTick();

signals:
    // The create button was pressed, or the add-on was found to own the window.
    void windowHandled();

private:
    WindowDriver &m_windows;
    ChatSink &m_chat;
    Report m_report;
    QTimer m_timer;
    bool m_addOnPresses = false;
};
