/*
 * Keeps one timestamped result per lower-cased name and asks the inner check again once it has
 * aged out.
 */
#include "cached_process_check.h"

CachedProcessCheck::CachedProcessCheck(ProcessCheck &inner, qint64 maxAgeMs, std::function<qint64()> now)
    : m_inner(inner)
    , m_maxAgeMs(maxAgeMs)
    , m_now(std::move(now))
{
    m_clock.start();
    if (!m_now)
        m_now = [this] { return m_clock.elapsed(); };
}

bool CachedProcessCheck::isRunning(const QString &exeName)
{
    const QString key = exeName.toLower();
    const qint64 now = m_now();
    const auto found = m_answers.constFind(key);
    // With a maximum age of 1000, an answer stored at 5000 serves until 5999.
    if (found != m_answers.constEnd() && now - found->at < m_maxAgeMs)
        return found->running;
    const bool running = m_inner.isRunning(exeName);
    m_answers.insert(key, {running, now});
    return running;
}
