/*
 * Checks how received bytes are cut into lines, whatever the sizes of the chunks they come in.
 * Each chunk goes to feed(), which calls one handler for a finished line and another for a dropped
 * one, and returns how many bytes it took. An unfinished line stays in the splitter between calls
 * until a line end or reset(). The line handler's return value decides whether feed() goes on, and
 * after a stop the caller must feed the remaining bytes again.
 */
#include "irc/line_splitter.h"

#include <QTest>

class LineSplitterTest : public QObject {
    Q_OBJECT

private slots:
    void chunksBecomeLines_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<int>("dropped");

        const QByteArray max(LineSplitter::kMaxLineBytes, 'm');
        QTest::newRow("CR LF and LF end lines alike") << QList<QByteArray>{"abc\r\nabc\n"} << QList<QByteArray>{"abc", "abc"} << 0;
        // The CR between "a" and "b" vanishes without splitting the line, and so do those around
        // the LF and before "c".
        QTest::newRow("CR dropped anywhere") << QList<QByteArray>{"a\rb\r\r\n\rc\n"} << QList<QByteArray>{"ab", "c"} << 0;
        QTest::newRow("line split over feeds") << QList<QByteArray>{"ab", "c\r", "\nd", "e\n"} << QList<QByteArray>{"abc", "de"} << 0;
        QTest::newRow("unfinished line waits") << QList<QByteArray>{"done\nhalf"} << QList<QByteArray>{"done"} << 0;
        QTest::newRow("empty lines kept") << QList<QByteArray>{"\n\r\n"} << QList<QByteArray>{"", ""} << 0;
        QTest::newRow("NUL kept") << QList<QByteArray>{QByteArray("a\0b\n", 4)} << QList<QByteArray>{QByteArray("a\0b", 3)} << 0;
        QTest::newRow("longest line kept") << QList<QByteArray>{max + "\r\n"} << QList<QByteArray>{max} << 0;
        // The limit applies to what is left after the CRs are removed, so this line is exactly as
        // long as allowed.
        QTest::newRow("CRs do not count") << QList<QByteArray>{max + "\r\r\r\n"} << QList<QByteArray>{max} << 0;
        QTest::newRow("one byte over dropped, next kept") << QList<QByteArray>{max + "x\nnext\n"} << QList<QByteArray>{"next"} << 1;
        QTest::newRow("over the limit across feeds") << QList<QByteArray>{max, "xy", "z\nnext\n"} << QList<QByteArray>{"next"} << 1;
        // The two chunks and the LF that follows form a single line, so the drop is reported once
        // and "ok" comes through.
        QTest::newRow("1 MiB without line end, then a line")
            << QList<QByteArray>{QByteArray(1024 * 1024, 'y'), QByteArray(1024 * 1024, 'y'), "\nok\n"} << QList<QByteArray>{"ok"} << 1;
        QTest::newRow("two long lines, two drops") << QList<QByteArray>{max + "1\n" + max + "2\n"} << QList<QByteArray>{} << 2;
    }

    void chunksBecomeLines()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(int, dropped);
        LineSplitter splitter;
        QList<QByteArray> seen;
        int drops = 0;
        for (const QByteArray &chunk : chunks) {
            const qsizetype taken = splitter.feed(
                chunk, [&](const QByteArray &line) { seen << line; return LineSplitter::Next::Continue; }, [&] { ++drops; });
            // A handler that always continues lets feed() take the whole chunk, dropped bytes
            // included.
            QCOMPARE(taken, chunk.size());
        }
        QCOMPARE(seen, lines);
        QCOMPARE(drops, dropped);
    }

    // A handler that stops takes its own line and leaves the rest untouched for the next feed.
    void stoppingLeavesTheRest()
    {
        LineSplitter splitter;
        QList<QByteArray> seen;
        const QByteArray bytes("one\ntwo\nthree\n");
        const auto stopAfterTwo = [&](const QByteArray &line) {
            seen << line;
            return line == "two" ? LineSplitter::Next::Stop : LineSplitter::Next::Continue;
        };
        const qsizetype taken = splitter.feed(bytes, stopAfterTwo, [] {});
        // "one" and "two" with their line ends are 4 bytes each, so the stopping line's own LF
        // counts as taken.
        QCOMPARE(taken, qsizetype(8));
        splitter.feed(QByteArrayView(bytes).sliced(taken), stopAfterTwo, [] {});
        QCOMPARE(seen, (QList<QByteArray>{"one", "two", "three"}));
    }

    void resetForgetsAStartedLine()
    {
        LineSplitter splitter;
        QList<QByteArray> seen;
        const auto record = [&](const QByteArray &line) { seen << line; return LineSplitter::Next::Continue; };
        // No line end follows, so "stale" is held back. Without the reset the next feed would
        // deliver "stalefresh".
        splitter.feed("stale", record, [] {});
        splitter.reset();
        splitter.feed("fresh\n", record, [] {});
        QCOMPARE(seen, QList<QByteArray>{"fresh"});
    }
};

QTEST_GUILESS_MAIN(LineSplitterTest)
#include "tst_line_splitter.moc"
