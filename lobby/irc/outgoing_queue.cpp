#include "outgoing_queue.h"

#include <algorithm>
#include <utility>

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
    // While only answers wait, the timer is theirs: the user's line does not wait for it.
    const bool userLinesWaited = !m_waiting.empty();
    m_waiting.push_back(line);
    if (!userLinesWaited || !m_nextLine.isActive())
        sendWaiting();
}

bool OutgoingQueue::pushIfIdle(const QByteArray &line)
{
    refill();
    const qint64 cost = costOf(line);
    if (waitingLines() > 0 || m_allowance - cost < qint64(m_pacing.reserve) * m_pacing.lineMs)
        return false;
    m_allowance -= cost;
    m_write(line);
    return true;
}

void OutgoingQueue::pushAnswer(const QByteArray &key, const QByteArray &line)
{
    const auto waiting = std::find_if(m_answers.begin(), m_answers.end(), [&key](const Answer &answer) { return answer.key == key; });
    if (waiting != m_answers.end()) {
        waiting->line = line;
    } else if (qsizetype(m_answers.size()) >= kMaxAnswers) {
        if (!std::exchange(m_droppedAnswers, true))
            emit answersDropped();
        return;
    } else {
        m_answers.push_back({key, line});
    }
    if (!m_nextLine.isActive())
        sendWaiting();
}

// Spends `cost` when the allowance holds it with `keep` to spare; otherwise the next line waits
// until it has grown back that far. A line dearer than the whole allowance still goes once it is full.
bool OutgoingQueue::takeAllowance(qint64 cost, qint64 keep)
{
    const qint64 needed = std::min(cost + keep, capacity());
    if (m_allowance < needed) {
        m_nextLine.start(int(needed - m_allowance));
        return false;
    }
    m_allowance -= std::min(cost, m_allowance);
    return true;
}

// The user's lines first, then the answers, which keep the user's reserve.
void OutgoingQueue::sendWaiting()
{
    refill();
    while (!m_waiting.empty()) {
        if (!takeAllowance(costOf(m_waiting.front()), 0))
            return;
        const QByteArray line = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_write(line);
    }
    while (!m_answers.empty()) {
        if (!takeAllowance(costOf(m_answers.front().line), qint64(m_pacing.reserve) * m_pacing.lineMs))
            return;
        const QByteArray line = std::move(m_answers.front().line);
        m_answers.pop_front();
        m_write(line);
    }
    m_droppedAnswers = false;
}

void OutgoingQueue::clear()
{
    m_waiting.clear();
    m_answers.clear();
    m_droppedAnswers = false;
    m_nextLine.stop();
    refill();
    m_allowance = capacity();
}
