/*
 * Searches for GTA2's network window on a timer and has its create button pressed once it is
 * found. Each tick sends one question to the window driver, and the answer comes back later
 * through a callback. m_asking keeps a second question from going out meanwhile, and m_run, raised
 * by start and stop, marks answers that belong to an earlier search. Finding the window stops the
 * timer before anything is pressed.
 */
#include "host_window_finder.h"

#include "common/chat_sink.h"
#include "common/lobby_error.h"

#include <QPointer>

const QStringList &HostWindowFinder::networkWindowTitles()
{
    static const QStringList titles = {QStringLiteral("Network GTA2"), QStringLiteral("GTA2 en r\u00e9seau"), QStringLiteral("Netzwerk GTA2"),
                                       QStringLiteral("GTA2 en red"), QStringLiteral("Rete GTA2")};
    return titles;
}

HostWindowFinder::HostWindowFinder(WindowDriver &windows, ChatSink &chat, Report report, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
    , m_chat(chat)
    , m_report(std::move(report))
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &HostWindowFinder::onFindTick);
}

// Calling this during a search begins afresh: the full 60 ticks are restored and an answer still
// on its way no longer counts.
void HostWindowFinder::start(bool addOnPresses)
{
    m_addOnPresses = addOnPresses;
    m_ticksLeft = kTicksBeforeGivingUp;
    ++m_run;
    m_timer.start();
}

void HostWindowFinder::stop()
{
    m_timer.stop();
    ++m_run;
}

void HostWindowFinder::onFindTick()
{
    // A skipped tick does not lower m_ticksLeft, so slow answers stretch the minute: the limit is
    // 60 empty looks.
    if (m_asking)
        return;
    m_asking = true;
    try {
        // The guard is tested before any member is touched, as the finder may be gone by then.
        // m_asking is cleared even for an outdated answer, or the newer search could not ask.
        m_windows.findWindowLater(networkWindowTitles(), [this, guard = QPointer<HostWindowFinder>(this), run = m_run](std::optional<WindowDriver::Window> window) {
            if (!guard)
                return;
            m_asking = false;
            if (run == m_run)
                onLookAnswered(window);
        });
    } catch (const std::exception &e) {
        reportTickError(e);
    }
}

void HostWindowFinder::onLookAnswered(const std::optional<WindowDriver::Window> &window)
{
    if (!window) {
        if (--m_ticksLeft <= 0) {
            stop();
            m_chat.show(ChatColour::Red, QStringLiteral("GTA2's network window did not appear, so your game was not created.  "
                                                        "Launch it again from Create Game."));
        }
        return;
    }
    // Must come before the press: stop raises m_run, and the press callback has to capture the
    // raised number for its answer to be accepted.
    stop();
    if (m_addOnPresses) {
        emit windowHandled();
        return;
    }
    m_asking = true;
    try {
        m_windows.sendAltCLater(*window, [this, guard = QPointer<HostWindowFinder>(this), run = m_run](const ActionResult &pressed) {
            if (!guard)
                return;
            m_asking = false;
            // Another GTA2 start since: this press is not its news.
            if (run == m_run)
                onPressAnswered(pressed);
        });
    } catch (const std::exception &e) {
        reportTickError(e);
    }
}

// A driver that failed outright: told, and the next tick may ask again.
void HostWindowFinder::reportTickError(const std::exception &e)
{
    // Without this reset each later tick would return early, waiting for an answer.
    m_asking = false;
    m_chat.show(ChatColour::Black, failureMessage(QStringLiteral("timerFindHostWindow error: Line %2 %1"), e));
    m_report(failureMessage(QStringLiteral("timerFindHostWindow error:%1%2"), e));
}

void HostWindowFinder::onPressAnswered(const ActionResult &pressed)
{
    // The timer is already stopped here, so a failed press is reported and not repeated, and
    // windowHandled is not emitted.
    if (!pressed.ok) {
        const int line = SourceLine::current().line();
        m_chat.show(ChatColour::Red, QStringLiteral("Error sending Alt + C to GTA2 window: ") + pressed.reason);
        m_report(QStringLiteral("timerFindHostWindow error:0 ") + pressed.reason + QLatin1Char(' ') + QString::number(line));
        return;
    }
    emit windowHandled();
}
