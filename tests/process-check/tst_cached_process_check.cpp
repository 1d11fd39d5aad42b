// Answers up to a second old: the process list is looked at once per program and second, however
// often the lobby asks.
#include "fake_process_check.h"

#include "platform/cached_process_check.h"

#include <QTest>

using namespace Qt::StringLiterals;

class CachedProcessCheckTest : public QObject {
    Q_OBJECT

private slots:
    void answersFromTheLastLook_data()
    {
        QTest::addColumn<QList<qint64>>("askedAt");   // milliseconds, all for "gta2.exe" unless below
        QTest::addColumn<QStringList>("names");       // per ask; empty: "gta2.exe" each time
        QTest::addColumn<int>("looks");

        QTest::newRow("a burst") << QList<qint64>{0, 1, 2, 500, 999} << QStringList() << 1;
        QTest::newRow("a second later") << QList<qint64>{0, 999, 1000, 1500, 2000} << QStringList() << 3;
        QTest::newRow("names apart, case folded") << QList<qint64>{0, 1, 2, 3}
                                                  << QStringList{u"gta2.exe"_s, u"hamachi.exe"_s, u"GTA2.EXE"_s, u"Hamachi.exe"_s} << 2;
    }

    void answersFromTheLastLook()
    {
        QFETCH(QList<qint64>, askedAt);
        QFETCH(QStringList, names);
        QFETCH(int, looks);

        FakeProcessCheck inner;
        qint64 now = 0;
        CachedProcessCheck cached(inner, 1000, [&now] { return now; });
        for (int i = 0; i < askedAt.size(); ++i) {
            now = askedAt.at(i);
            inner.running = (i % 2) == 0; // what a new look would see
            cached.isRunning(names.isEmpty() ? u"gta2.exe"_s : names.at(i));
        }
        QCOMPARE(inner.asked.size(), looks);
    }

    void keepsTheAnswerItSaw()
    {
        FakeProcessCheck inner;
        qint64 now = 0;
        CachedProcessCheck cached(inner, 1000, [&now] { return now; });
        inner.running = true;
        QVERIFY(cached.isRunning(u"gta2.exe"_s));
        inner.running = false;
        now = 999;
        QVERIFY(cached.isRunning(u"gta2.exe"_s));
        now = 1000;
        QVERIFY(!cached.isRunning(u"gta2.exe"_s));
    }
};

QTEST_GUILESS_MAIN(CachedProcessCheckTest)
#include "tst_cached_process_check.moc"
