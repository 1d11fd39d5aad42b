#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

// Every line the lobby sends passes here, in order, paced under the server's flood limit: a server
// that sees too many lines at once lags the sender and, past its receive queue, disconnects it.
// The allowance follows InspIRCd's default: a burst of about ten lines, then one line a second
// (JOIN and WHOIS count twice).
class OutgoingQueue : public QObject {
    Q_OBJECT

public:
    struct Pacing {
        int burst = 8;        // lines sent at once from a full allowance (the server allows ten)
        int lineMs = 1000;    // the allowance grows back by one line in this time
        int reserve = 4;      // lines of the allowance automatic lines leave to the user
    };

    // `write` puts bytes on the connection (and tells the user when it cannot).
    using Writer = std::function<void(const QByteArray &bytes)>;

    explicit OutgoingQueue(Writer write, QObject *parent = nullptr);

    void setPacing(Pacing pacing);
    // Sends `line` (with its line end) now while the allowance lasts, else once it has grown back.
    void push(const QByteArray &line);
    // An error report: sent now when nothing waits and the allowance holds more than the user's
    // reserve, dropped otherwise. Answers whether it was sent.
    bool pushIfIdle(const QByteArray &line);
    // An answer to a peer: it waits behind the user's own lines and goes out paced, leaving the user's
    // reserve alone. `key` names the kind of answer and the peer: a newer answer with a waiting one's
    // key takes its place. Beyond kMaxAnswers waiting answers a new one is dropped, and answersDropped()
    // tells once until the answers have gone out.
    void pushAnswer(const QByteArray &key, const QByteArray &line);
    // The connection ended: waiting lines are dropped and the allowance is full again.
    void clear();
    qsizetype waitingLines() const { return qsizetype(m_waiting.size() + m_answers.size()); }

    static constexpr qsizetype kMaxAnswers = 64;

signals:
    void answersDropped();

private:
    struct Answer {
        QByteArray key;
        QByteArray line;
    };

    void refill();
    bool takeAllowance(qint64 cost, qint64 keep);
    void sendWaiting();
    qint64 costOf(const QByteArray &line) const;
    qint64 capacity() const { return qint64(m_pacing.burst) * m_pacing.lineMs; }

    Writer m_write;
    Pacing m_pacing;
    std::deque<QByteArray> m_waiting;
    std::deque<Answer> m_answers;
    bool m_droppedAnswers = false; // since the answers last all went out
    QTimer m_nextLine;
    QElapsedTimer m_clock;
    qint64 m_refilledAt = 0;
    qint64 m_allowance = 0; // in milliseconds of server time: one line costs lineMs
};
