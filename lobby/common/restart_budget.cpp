/*
 * Keeps the times of granted restarts, oldest first; take and waitMs both drop the expired ones
 * before they count.
 */
#include "restart_budget.h"

#include <QDeadlineTimer>

RestartBudget::RestartBudget(int restarts, qint64 windowMs, std::function<qint64()> clockMs)
    : m_restarts(restarts)
    , m_windowMs(windowMs)
    , m_clockMs(clockMs ? std::move(clockMs) : [] { return QDeadlineTimer::current().deadline(); })
{
}

void RestartBudget::forgetOld() const
{
    const qint64 now = m_clockMs();
    while (!m_taken.isEmpty() && now - m_taken.constFirst() >= m_windowMs)
        m_taken.removeFirst();
}

bool RestartBudget::take()
{
    forgetOld();
    if (m_taken.size() >= m_restarts)
        return false;
    m_taken.append(m_clockMs());
    return true;
}

qint64 RestartBudget::waitMs() const
{
    forgetOld();
    if (m_taken.size() < m_restarts)
        return 0;
    // A restart taken at 1000 in a window of 60000, asked about at 41000: 1000 + 60000 - 41000
    // leaves 20000 ms.
    return m_taken.constFirst() + m_windowMs - m_clockMs();
}
