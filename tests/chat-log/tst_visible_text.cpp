// A peer's text in a chat line: control characters visible, no forged lines, and direction changes
// kept inside the line.
#include "irc/visible_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class VisibleTextTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a peer's text with the exact string that must be shown. Text holding a
    // direction character comes back wrapped in LRI and PDI, and plain text comes back unwrapped.
    void visibleText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        const QString lri = QString(QChar(0x2066));
        const QString pdi = QString(QChar(0x2069));
        const QString pdf = QString(QChar(0x202C));
        const QString rlo = QString(QChar(0x202E));
        const QString rli = QString(QChar(0x2067));
        QTest::newRow("plain, non-ASCII") << u"hi Grüße 東京 €"_s << u"hi Grüße 東京 €"_s;
        QTest::newRow("tab kept") << u"a\tb"_s << u"a\tb"_s;
        // CR, LF and vertical tab each turn into one blank, so "\r\n" gives two. The literal is
        // split before "c" because the hex escape would otherwise swallow it.
        QTest::newRow("line ends and vertical tab blank") << u"a\r\nb\x0B""c"_s << u"a  b c"_s;
        // The explicit length 3 carries the NUL into the string. Without it fromUtf16 would stop
        // after "a".
        QTest::newRow("NUL no longer ends the text") << QString::fromUtf16(u"a\0b", 3) << u"a\u2400b"_s;
        QTest::newRow("escape and bell") << u"\x1B[31m\x07"_s << u"\u241B[31m\u2407"_s;
        QTest::newRow("DEL") << u"a\x7F"_s << u"a\u2421"_s;
        QTest::newRow("C1 controls") << u"a\u0085b\u009Bc"_s << u"a\uFFFDb\uFFFDc"_s;
        QTest::newRow("override closed at the end") << u"<Sam> see "_s + rlo + u"txt.exe"_s
                                                    << lri + u"<Sam> see "_s + rlo + u"txt.exe"_s + pdf + pdi;
        // The first closing PDI ends the open RLI, the second ends the LRI put around the whole
        // line.
        QTest::newRow("isolate closed at the end") << u"x "_s + rli + u"abc"_s << lri + u"x "_s + rli + u"abc"_s + pdi + pdi;
        QTest::newRow("balanced pair kept") << u"x "_s + rli + u"abc"_s + pdi + u" y"_s << lri + u"x "_s + rli + u"abc"_s + pdi + u" y"_s + pdi;
        QTest::newRow("stray closers dropped") << u"a"_s + pdf + pdi + u"b"_s << u"ab"_s;
    }

    void visibleText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The leading :: picks the free function, since the plain name would find this slot.
        QCOMPARE(::visibleText(text), shown);
    }
};

QTEST_GUILESS_MAIN(VisibleTextTest)
#include "tst_visible_text.moc"
