// The chat history under a long session: 100 000 chat lines through the chat log into the
// widget, with the history emptied past 65 000 characters as the lobby does. Compares the plain-text
// view the lobby uses with a rich QTextEdit fed the same way, and with both widgets trimmed by a block
// limit instead. Reports the cost per line at the start and at the end, and the memory held.
//
//   QT_QPA_PLATFORM=offscreen chat_view_bench [lines]
#include "irc/chat_log.h"
#include "ui/chat_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextStream>
#include <functional>
#include <memory>

namespace {

const QStringList kTexts = {
    QStringLiteral("<Player12> anyone up for a game on the industrial district map?"),
    QStringLiteral("Player7 has joined #gta2lb"),
    QStringLiteral("<Bob> check http://example.org/gta2/maps/new-map-pack for the new maps"),
    QStringLiteral("<Zaiba> gg all, rematch in 5"),
    QStringLiteral("Player3 has hosted a game: 10.5 Dockside (Tick Hamachi)"),
    QStringLiteral("<Tester> <b>not bold</b> & not a tag"),
};

const ChatColour kColours[] = {ChatColour::Black, ChatColour::Green, ChatColour::Black, ChatColour::Black,
                               ChatColour::Purple, ChatColour::Maroon};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

constexpr int kBuckets = 10;

struct Result {
    QString name;
    QList<double> bucketMicros; // per line, over each tenth of the run in order
    double totalSeconds = 0;
    long startKiB = 0;
    long endKiB = 0;
    int endBlocks = 0;
};

// Appends `lines` lines through a fresh chat log into the widget made by `make`, processing events
// every few lines so that layout and painting run as they would in the lobby.
Result run(const QString &name, int lines, const std::function<QWidget *()> &make,
           const std::function<void(QWidget *, const QString &, ChatColour)> &append,
           const std::function<void(QWidget *)> &clear, const std::function<int(QWidget *)> &blocks,
           bool useChatLogLimit)
{
    std::unique_ptr<QWidget> widget(make());
    widget->resize(640, 360);
    widget->show();
    QApplication::processEvents();

    ChatLog log;
    log.setClock([] { return QStringLiteral("14:05:09"); });
    QObject::connect(&log, &ChatLog::lineAppended, widget.get(),
                     [&](const QString &line, ChatColour colour) { append(widget.get(), line, colour); });
    QObject::connect(&log, &ChatLog::cleared, widget.get(), [&] { clear(widget.get()); });

    const int bucket = qMax(1, lines / kBuckets);
    Result result;
    result.name = name;
    QElapsedTimer total;
    total.start();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lines; ++i) {
        const int k = i % kTexts.size();
        if (useChatLogLimit) {
            log.show(kColours[k], kTexts.at(k));
        } else {
            append(widget.get(), QStringLiteral("14:05:09 - ") + kTexts.at(k), kColours[k]);
        }
        if (i % 10 == 9)
            QApplication::processEvents();
        if ((i + 1) % bucket == 0) {
            if (i + 1 == lines)
                QApplication::processEvents();
            result.bucketMicros << timer.nsecsElapsed() / 1000.0 / bucket;
            timer.restart();
            if (result.bucketMicros.size() == 1)
                result.startKiB = residentKiB();
        }
    }
    QApplication::processEvents();
    result.totalSeconds = total.nsecsElapsed() / 1e9;
    result.endKiB = residentKiB();
    result.endBlocks = blocks(widget.get());
    return result;
}

void appendRich(QTextEdit *edit, const QString &line, ChatColour colour)
{
    QTextCharFormat format;
    format.setForeground(toQColor(colour));
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(line, format);
    cursor.insertBlock(QTextBlockFormat(), format);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);

    QList<Result> results;

    // Fonts, glyph caches and the offscreen backing store are set up by the first widget that paints:
    // a short run first keeps that out of the first measured view.
    run(QStringLiteral("warm-up"), 4000, [] { return new ChatView; },
        [](QWidget *w, const QString &l, ChatColour c) { static_cast<ChatView *>(w)->appendLine(l, c); },
        [](QWidget *w) { static_cast<ChatView *>(w)->clearLines(); }, [](QWidget *) { return 0; }, true);

    results << run(QStringLiteral("ChatView (QPlainTextEdit), 65000-char clear"), lines,
                   [] { return new ChatView; },
                   [](QWidget *w, const QString &l, ChatColour c) { static_cast<ChatView *>(w)->appendLine(l, c); },
                   [](QWidget *w) { static_cast<ChatView *>(w)->clearLines(); },
                   [](QWidget *w) { return static_cast<ChatView *>(w)->document()->blockCount(); }, true);

    results << run(QStringLiteral("QTextEdit (rich), 65000-char clear"), lines,
                   [] { auto *e = new QTextEdit; e->setReadOnly(true); return e; },
                   [](QWidget *w, const QString &l, ChatColour c) { appendRich(static_cast<QTextEdit *>(w), l, c); },
                   [](QWidget *w) { static_cast<QTextEdit *>(w)->clear(); },
                   [](QWidget *w) { return static_cast<QTextEdit *>(w)->document()->blockCount(); }, true);

    results << run(QStringLiteral("ChatView, block limit 1000, no clear"), lines,
                   [] { auto *v = new ChatView; v->setMaximumBlockCount(1000); return v; },
                   [](QWidget *w, const QString &l, ChatColour c) { static_cast<ChatView *>(w)->appendLine(l, c); },
                   [](QWidget *) {},
                   [](QWidget *w) { return static_cast<ChatView *>(w)->document()->blockCount(); }, false);

    // The rich box trimmed by a block limit is the slow case; a tenth of the lines shows it.
    results << run(QStringLiteral("QTextEdit (rich), block limit 1000, no clear"), qMax(lines / 10, 5000),
                   [] { auto *e = new QTextEdit; e->setReadOnly(true); e->document()->setMaximumBlockCount(1000); return e; },
                   [](QWidget *w, const QString &l, ChatColour c) { appendRich(static_cast<QTextEdit *>(w), l, c); },
                   [](QWidget *) {},
                   [](QWidget *w) { return static_cast<QTextEdit *>(w)->document()->blockCount(); }, false);

    out << "lines: " << lines << " (the rich view with a block limit: a tenth)\n";
    for (const Result &r : results) {
        out << r.name << "\n  us/line by tenth of the run:";
        for (double micros : r.bucketMicros)
            out << ' ' << QString::number(micros, 'f', 0);
        out << "\n  first tenth " << QString::number(r.bucketMicros.value(0), 'f', 0) << " us/line, last tenth "
            << QString::number(r.bucketMicros.value(r.bucketMicros.size() - 1), 'f', 0) << " us/line, total "
            << QString::number(r.totalSeconds, 'f', 1) << " s; RSS " << r.startKiB << " -> " << r.endKiB
            << " KiB; blocks held at the end " << r.endBlocks << "\n";
    }
    return 0;
}
