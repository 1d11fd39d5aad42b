// The line parser's pieces: processParam, processRest, skipTo, takeWord and the parts of IrcLine.
#include "irc/dispatcher.h"

#include <QTest>

// Table-driven checks: each slot reads the rows of its _data partner. Text positions count from 1
// throughout, as do parameter numbers.
class LinePartsTest : public QObject {
    Q_OBJECT

private slots:
    void processParamAndRest_data();
    void processParamAndRest();
    // The function under test here is skipTo.
    void skipValue_data();
    void skipValue();
    // The function under test here is takeWord.
    void addChar_data();
    void addChar();
    // The function under test here is IrcLine::param.
    void parameterK_data();
    void parameterK();
    void host_data();
    void host();
};

void LinePartsTest::processParamAndRest_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("rest");

    QTest::newRow("trailing") << QStringLiteral(":hello world") << QStringLiteral("hello world") << QString();
    QTest::newRow("two words") << QStringLiteral("#gta2lb Alice") << QStringLiteral("#gta2lb") << QStringLiteral("Alice");
    // The rest keeps its colon, so parsing it again still recognises trailing text: ":a b" would
    // give "a b" as one parameter.
    QTest::newRow("then trailing") << QStringLiteral("Tester :a b") << QStringLiteral("Tester") << QStringLiteral(":a b");
    QTest::newRow("one word") << QStringLiteral("Alice") << QStringLiteral("Alice") << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
    QTest::newRow("only colon") << QStringLiteral(":") << QString() << QString();
    // A blank in front is no separator for processParam, but processRest still splits there.
    QTest::newRow("leading blank") << QStringLiteral(" x y") << QStringLiteral(" x y") << QStringLiteral("x y");
    // Only the first blank separates. The second stays at the front of the rest.
    QTest::newRow("doubled blank") << QStringLiteral("a  b") << QStringLiteral("a") << QStringLiteral(" b");
    QTest::newRow("trailing blank") << QStringLiteral("a ") << QStringLiteral("a") << QString();
    // A colon marks trailing text only as the first character; inside a word it is ordinary text.
    QTest::newRow("colon inside") << QStringLiteral("a:b c") << QStringLiteral("a:b") << QStringLiteral("c");
}

void LinePartsTest::processParamAndRest()
{
    QFETCH(QString, s);
    QFETCH(QString, param);
    QFETCH(QString, rest);
    QCOMPARE(processParam(s), param);
    QCOMPARE(processRest(s), rest);
    // The view variants must agree with the string-returning pair on every row, edge cases
    // included.
    QCOMPARE(paramView(s).toString(), param);
    QCOMPARE(restView(s).toString(), rest);
}

void LinePartsTest::skipValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QChar>("c");
    QTest::addColumn<int>("end");

    // The @ is the tenth character of the text, counted from 1.
    QTest::newRow("found") << QStringLiteral("nick!user@host") << 1 << QChar(u'@') << 10;
    QTest::newRow("already on it") << QStringLiteral("a@b@c") << 2 << QChar(u'@') << 2;
    QTest::newRow("second one") << QStringLiteral("a@b@c") << 3 << QChar(u'@') << 4;
    // Without a match the position ends one past the last character: length 3 gives 4. The empty
    // text below follows the same rule and gives 1.
    QTest::newRow("missing: past the end") << QStringLiteral("abc") << 1 << QChar(u'@') << 4;
    // A start already beyond the end is left alone, not pulled back to length plus one.
    QTest::newRow("start past the end") << QStringLiteral("abc") << 9 << QChar(u'@') << 9;
    QTest::newRow("empty text") << QString() << 1 << QChar(u' ') << 1;
    // A position below 1 is no error: the search moves on to the first character and finds the @
    // there.
    QTest::newRow("position below 1") << QStringLiteral("@") << 0 << QChar(u'@') << 1;
}

void LinePartsTest::skipValue()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QChar, c);
    QFETCH(int, end);
    // skipTo moves the position it is given, so a copy keeps the fetched start value unchanged.
    int position = start;
    skipTo(position, text, c);
    QCOMPARE(position, end);
}

void LinePartsTest::addChar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("end");

    // Tester fills positions 5 to 10, and the position stops on the blank at 11. The next row also
    // ends at 11, there one past the end of the text.
    QTest::newRow("to the blank") << QStringLiteral("352 Tester #gta2lb") << 5 << QStringLiteral("Tester") << 11;
    QTest::newRow("to the end") << QStringLiteral("352 Tester") << 5 << QStringLiteral("Tester") << 11;
    // A start on a blank yields an empty word and does not move, so a caller must step over the
    // blank itself before taking the next word.
    QTest::newRow("on a blank") << QStringLiteral("a  b") << 2 << QString() << 2;
    QTest::newRow("past the end") << QStringLiteral("abc") << 5 << QString() << 5;
    QTest::newRow("first token") << QStringLiteral("host rest") << 1 << QStringLiteral("host") << 5;
}

void LinePartsTest::addChar()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, out);
    QFETCH(int, end);
    int position = start;
    // Filled beforehand to show that takeWord replaces the old content instead of appending to it,
    // and empties it when there is no word to take.
    QString result = QStringLiteral("stale");
    takeWord(position, text, result);
    QCOMPARE(result, out);
    QCOMPARE(position, end);
}

void LinePartsTest::parameterK_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("value");

    // Four parameters: Tester, the equals sign, the channel, and the whole trailing text as one.
    // Number 5 is therefore empty, as is any number the line does not reach.
    const QString names = QStringLiteral("Tester = #gta2lb :@Op +Voice");
    QTest::newRow("353 p1") << names << 1 << QStringLiteral("Tester");
    QTest::newRow("353 p3") << names << 3 << QStringLiteral("#gta2lb");
    QTest::newRow("353 p4 trailing") << names << 4 << QStringLiteral("@Op +Voice");
    QTest::newRow("past the trailing") << names << 5 << QString();
    QTest::newRow("missing") << QStringLiteral("Tester Alice") << 3 << QString();
    QTest::newRow("join channel") << QStringLiteral(":#gta2lb") << 1 << QStringLiteral("#gta2lb");
    // Without a colon the text splits at blanks, so parameter 2 is only its first word.
    QTest::newRow("privmsg text without colon") << QStringLiteral("#gta2lb hello world") << 2 << QStringLiteral("hello");
}

void LinePartsTest::parameterK()
{
    QFETCH(QString, params);
    QFETCH(int, k);
    QFETCH(QString, value);
    IrcLine line;
    // Only params is filled, so param has to work from that field alone.
    line.params = params;
    QCOMPARE(line.param(k), value);
}

void LinePartsTest::host_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("host");

    QTest::newRow("user prefix") << QStringLiteral(":Bob!bob@bob.example JOIN :#gta2lb") << QStringLiteral("bob.example");
    QTest::newRow("no at") << QStringLiteral(":irc.test NOTICE * :hi") << QString();
    // The search covers the whole raw line, not just the prefix. This prefix has no @, so the one
    // in the text counts, and the host runs from there to the next blank.
    QTest::newRow("at in the text") << QStringLiteral(":irc.test NOTICE * :mail a@b.c now") << QStringLiteral("b.c");
    // Nothing follows the @, which gives an empty host, the same result as a line without any @.
    QTest::newRow("at at the end") << QStringLiteral(":Bob!bob@") << QString();
}

void LinePartsTest::host()
{
    QFETCH(QString, raw);
    QFETCH(QString, host);
    IrcLine line;
    line.raw = raw;
    QCOMPARE(line.host(), host);
}

QTEST_GUILESS_MAIN(LinePartsTest)
#include "tst_line_parts.moc"
