#include "outgoing_queue.h"

#include <algorithm>

OutgoingQueue::OutgoingQueue(Writer write, QObject *parent)
    : QObject(parent)
    , m_write(std::move(write))
{
    m_nextLine.setSingleShot(true);
    connect(&m_nextLine, &QTimer::timeout, this, &OutgoingQueue::sendWaiting);
    m_clock.start();
    m_allowance = capacity();
}

void OutgoingQueue::setPacing(Pacing pacing)
{
    m_pacing = pacing;
    m_allowance = std::min(m_allowance, capacity());
}

qint64 OutgoingQueue::costOf(const QByteArray &line) const
{
    // The commands the server charges double.
    const qsizetype blank = line.indexOf(' ');
    const QByteArray command = (blank < 0 ? line : line.left(blank)).trimmed().toUpper();
    const int lines = command == "JOIN" || command == "WHOIS" ? 2 : 1;
    return qint64(lines) * m_pacing.lineMs;
}

void OutgoingQueue::refill()
{
    const qint64 now = m_clock.elapsed();
    m_allowance = std::min(capacity(), m_allowance + (now - m_refilledAt));
    m_refilledAt = now;
}

void OutgoingQueue::push(const QByteArray &line)
{
    m_waiting.push_back(line);
    if (!m_nextLine.isActive())
        sendWaiting();
}

bool OutgoingQueue::pushIfIdle(const QByteArray &line)
{
    refill();
    const qint64 cost = costOf(line);
    if (!m_waiting.empty() || m_allowance - cost < qint64(m_pacing.reserve) * m_pacing.lineMs)
        return false;
    m_allowance -= cost;
    m_write(line);
    return true;
}

void OutgoingQueue::sendWaiting()
{
    refill();
    while (!m_waiting.empty()) {
        // A line dearer than the whole allowance still goes once the allowance is full.
        const qint64 cost = std::min(costOf(m_waiting.front()), capacity());
        if (m_allowance < cost) {
            m_nextLine.start(int(cost - m_allowance));
            return;
        }
        m_allowance -= cost;
        const QByteArray line = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_write(line);
    }
}

void OutgoingQueue::clear()
{
    m_waiting.clear();
    m_nextLine.stop();
    refill();
    m_allowance = capacity();
}
