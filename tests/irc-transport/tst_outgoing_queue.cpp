#include "irc/outgoing_queue.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int kLineMs = 40;

struct Written {
    QByteArray line;
    qint64 atMs;
};

} // namespace

class OutgoingQueueTest : public QObject {
    Q_OBJECT

    QElapsedTimer m_clock;
    QList<Written> m_written;

    std::unique_ptr<OutgoingQueue> makeQueue()
    {
        m_written.clear();
        m_clock.start();
        auto queue = std::make_unique<OutgoingQueue>([this](const QByteArray &line) { m_written.append({line, m_clock.elapsed()}); });
        queue->setPacing({8, kLineMs, 4});
        return queue;
    }

    QList<QByteArray> writtenLines() const
    {
        QList<QByteArray> lines;
        for (const Written &w : m_written)
            lines << w.line;
        return lines;
    }

private slots:
    // The allowance goes at once; the rest follows one line per interval, in the order pushed.
    void burstThenPaced_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("atOnce");

        QList<QByteArray> twelve;
        for (int i = 0; i < 12; ++i)
            twelve << "PRIVMSG #c :" + QByteArray::number(i) + "\r\n";
        QTest::newRow("twelve lines") << twelve << 8;
        QTest::newRow("JOIN counts twice") << QList<QByteArray>{"JOIN #a\r\n", "JOIN #b\r\n", "join #c\r\n", "WHOIS x\r\n", "PING :y\r\n"} << 4;
        QTest::newRow("within the allowance") << twelve.mid(0, 8) << 8;
    }

    void burstThenPaced()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, atOnce);
        auto queue = makeQueue();
        for (const QByteArray &line : lines)
            queue->push(line);
        QCOMPARE(m_written.size(), atOnce);
        QTRY_COMPARE(m_written.size(), lines.size());
        QCOMPARE(writtenLines(), lines);
        // Paced lines never come before the allowance has grown back for them (timers may fire a
        // little early: allow a tenth).
        const auto cost = [](const QByteArray &line) { return line.startsWith("JOIN") || line.startsWith("WHOIS") ? 2 : 1; };
        int owed = 0;
        for (qsizetype i = atOnce; i < m_written.size(); ++i) {
            owed += cost(m_written.at(i).line);
            QVERIFY2(m_written.at(i).atMs - m_written.at(atOnce - 1).atMs >= owed * kLineMs * 9 / 10, qPrintable(QString::number(i)));
        }
    }

    // Automatic lines never wait, never overtake and leave the user's reserve alone.
    void automaticLines()
    {
        auto queue = makeQueue();
        int sent = 0;
        while (queue->pushIfIdle("NOTICE peer :S\r\n"))
            ++sent;
        QCOMPARE(sent, 4);
        for (int i = 0; i < 4; ++i)
            queue->push("PRIVMSG #c :mine\r\n");
        QCOMPARE(m_written.size(), 8); // the reserve went to the user's lines at once
        queue->push("PRIVMSG #c :waits\r\n");
        QVERIFY(!queue->pushIfIdle("NOTICE peer :S\r\n"));
        QTRY_COMPARE(queue->waitingLines(), qsizetype(0));
        QCOMPARE(m_written.constLast().line, QByteArray("PRIVMSG #c :waits\r\n"));
    }

    // Answers to peers all go out, paced behind the user's lines and keeping the user's reserve; a
    // newer answer of the same kind to the same peer takes the waiting one's place.
    void answersWaitTheirTurn()
    {
        auto queue = makeQueue();
        QSignalSpy dropped(queue.get(), &OutgoingQueue::answersDropped);
        for (int i = 0; i < 6; ++i)
            queue->pushAnswer("grant " + QByteArray::number(i), "NOTICE guest" + QByteArray::number(i) + " :AG\r\n");
        QCOMPARE(m_written.size(), 4); // the reserve stays the user's
        queue->pushAnswer("grant 5", "NOTICE guest5 :newer AG\r\n");
        queue->pushAnswer("comment 5", "PRIVMSG guest5 :Game comments: hi\r\n");
        queue->push("PRIVMSG #c :mine\r\n");
        QCOMPARE(m_written.size(), 5);
        QCOMPARE(m_written.constLast().line, QByteArray("PRIVMSG #c :mine\r\n"));

        QTRY_COMPARE(queue->waitingLines(), qsizetype(0));
        QCOMPARE(writtenLines().mid(5), (QList<QByteArray>{"NOTICE guest4 :AG\r\n", "NOTICE guest5 :newer AG\r\n",
                                                           "PRIVMSG guest5 :Game comments: hi\r\n"}));
        QCOMPARE(dropped.count(), 0);
    }

    // Past the bound a new answer is dropped and told once, until the waiting answers have gone out.
    void answersBeyondTheBound()
    {
        auto queue = makeQueue();
        QSignalSpy dropped(queue.get(), &OutgoingQueue::answersDropped);
        const qsizetype sentAtOnce = 4;
        for (qsizetype i = 0; i < OutgoingQueue::kMaxAnswers + sentAtOnce + 3; ++i)
            queue->pushAnswer(QByteArray::number(i), "NOTICE peer" + QByteArray::number(i) + " :S\r\n");
        QCOMPARE(queue->waitingLines(), OutgoingQueue::kMaxAnswers);
        QCOMPARE(dropped.count(), 1);
        // A waiting answer can still be replaced.
        queue->pushAnswer(QByteArray::number(sentAtOnce), "NOTICE peer4 :newer\r\n");
        QCOMPARE(dropped.count(), 1);
        // A new connection starts the count again.
        queue->clear();
        for (qsizetype i = 0; i < OutgoingQueue::kMaxAnswers + sentAtOnce + 1; ++i)
            queue->pushAnswer("more " + QByteArray::number(i), "NOTICE more :S\r\n");
        QCOMPARE(dropped.count(), 2);
    }

    void clearDropsWaitingAndRefills()
    {
        auto queue = makeQueue();
        for (int i = 0; i < 10; ++i)
            queue->push("PRIVMSG #c :x\r\n");
        QCOMPARE(queue->waitingLines(), qsizetype(2));
        queue->clear();
        QCOMPARE(queue->waitingLines(), qsizetype(0));
        QTest::qWait(kLineMs * 3);
        QCOMPARE(m_written.size(), 8);
        for (int i = 0; i < 8; ++i)
            queue->push("PRIVMSG #c :y\r\n");
        QCOMPARE(m_written.size(), 16);
    }
};

QTEST_GUILESS_MAIN(OutgoingQueueTest)
#include "tst_outgoing_queue.moc"
