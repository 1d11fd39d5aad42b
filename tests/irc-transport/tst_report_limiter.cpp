/*
 * Feeds reports to a ReportLimiter whose clock the tests set themselves, so a minute passes
 * without waiting. admit() gives back the text to send, or a null string for a report that is held
 * back. One test walks through a timed list of reports, the other floods a single instant with
 * different kinds.
 */
#include "irc/report_limiter.h"

#include <QTest>

class ReportLimiterTest : public QObject {
    Q_OBJECT

private slots:
    // Each row: reports at times (ms) and what is sent for each (empty: held back).
    void oneOfAKindAMinute_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QStringList>("sent");

        const QString a1 = QStringLiteral("processing error: Overflow - Line: 12");
        const QString a2 = QStringLiteral("processing error: Type mismatch - Line: 40");
        const QString b = QStringLiteral("Error during advertise hosted game: x Line: 3");
        QTest::newRow("first of a kind goes") << QList<qint64>{0} << QStringList{a1} << QStringList{a1};
        // a1 and a2 are one kind, as both have "processing error" before the first colon. 59999 is
        // the last millisecond still held after the report at 0.
        QTest::newRow("same kind within the minute held")
            << QList<qint64>{0, 10, 59999} << QStringList{a1, a2, a1} << QStringList{a1, QString(), QString()};
        // The reports at 10 and 20 are held, so the one at 60000 goes out with its own text and a
        // count of 2.
        QTest::newRow("after the minute, with the count")
            << QList<qint64>{0, 10, 20, 60000} << QStringList{a1, a2, a1, a2}
            << QStringList{a1, QString(), QString(), a2 + QStringLiteral(" (2 more since the last report)")};
        QTest::newRow("nothing held, no count") << QList<qint64>{0, 60000} << QStringList{a1, a2} << QStringList{a1, a2};
        QTest::newRow("kinds apart") << QList<qint64>{0, 1} << QStringList{a1, b} << QStringList{a1, b};
        QTest::newRow("no colon: the text is the kind")
            << QList<qint64>{0, 1, 2} << QStringList{QStringLiteral("DA7 7"), QStringLiteral("DA7 7"), QStringLiteral("DA9 9")}
            << QStringList{QStringLiteral("DA7 7"), QString(), QStringLiteral("DA9 9")};
    }

    void oneOfAKindAMinute()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(QStringList, reports);
        QFETCH(QStringList, sent);
        qint64 now = 0;
        // The clock reads now by reference, so setting now before each admit() moves the limiter's
        // time.
        ReportLimiter limiter([&now] { return now; });
        for (int i = 0; i < reports.size(); ++i) {
            now = times.at(i);
            QCOMPARE(limiter.admit(reports.at(i)), sent.at(i));
        }
    }

    // A peer that varies the text before the colon cannot grow the table or get more reports through
    // than there are kinds.
    void manyKindsShareOne()
    {
        ReportLimiter limiter([] { return qint64(0); });
        int sent = 0;
        // Time stands still, so no kind expires: the first kMaxKinds kinds pass once each, and all
        // later ones share a single further report.
        for (int i = 0; i < 10000; ++i)
            sent += limiter.admit(QStringLiteral("kind %1: text").arg(i)).isNull() ? 0 : 1;
        QCOMPARE(sent, ReportLimiter::kMaxKinds + 1);
    }
};

QTEST_GUILESS_MAIN(ReportLimiterTest)
#include "tst_report_limiter.moc"
