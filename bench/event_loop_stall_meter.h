#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// How long the event loop stood still: a timer asks to fire every 5 ms and notes how late each
// timeout came. A loop that is free fires it on time; work that blocks the loop shows as one long gap.
class EventLoopStallMeter {
public:
    static constexpr qint64 kIntervalMs = 5;

    EventLoopStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(int(kIntervalMs));
        QObject::connect(&m_timer, &QTimer::timeout, [this] { note(); });
    }

    // From now on; a call that blocks right after start() counts in full.
    void start()
    {
        m_longestNs = 0;
        m_clock.start();
        m_lastNs = 0;
        m_timer.start();
    }

    // The longest lateness so far, the time up to now included: a loop still blocked counts too.
    qint64 longestStallNs() const
    {
        return std::max(m_longestNs, lateness(m_clock.nsecsElapsed() - m_lastNs));
    }

    void stop() { m_timer.stop(); }

private:
    static qint64 lateness(qint64 gapNs) { return std::max<qint64>(0, gapNs - kIntervalMs * 1000000); }

    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, lateness(now - m_lastNs));
        m_lastNs = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};
