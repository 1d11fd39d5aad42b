#pragma once

#include <QList>
#include <functional>

// A bounded number of restarts in a sliding window of time: a helper that keeps failing is not
// restarted in a tight loop, and one that failed once long ago is restarted again.
class RestartBudget {
public:
    // `clockMs` is a steady clock in milliseconds; null: the system's.
    RestartBudget(int restarts, qint64 windowMs, std::function<qint64()> clockMs = {});

    // Whether a restart may happen now; counts it when it may.
    bool take();
    // Milliseconds until the next restart may happen; 0 when one may happen now.
    qint64 waitMs() const;

private:
    void forgetOld() const;

    int m_restarts;
    qint64 m_windowMs;
    std::function<qint64()> m_clockMs;
    mutable QList<qint64> m_taken;
};
