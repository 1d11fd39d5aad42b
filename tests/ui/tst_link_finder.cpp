/*
 * Checks which parts of a chat line LinkFinder turns into links and which addresses it agrees to
 * open. The find table pairs a text with the links expected in it; find rebuilds the same notation
 * from the start, length and url of each result, so a wrong position shows as wrong link text. A
 * second table puts addresses straight to isOpenable, and a last test bounds the time for a long
 * line. The calls are static, so no state passes between tests.
 */
#include "common/link_finder.h"

#include <QtTest>

class TestLinkFinder : public QObject {
    Q_OBJECT

private slots:
    // An empty list means that the text must give no link at all. Where links are listed, the part
    // before the bar is cut from the text as typed and the part after it is the address that
    // opens, so the two may differ.
    void find_data()
    {
        QTest::addColumn<QString>("text");
        // "link text|opened address" for each link, in order.
        QTest::addColumn<QStringList>("links");

        QTest::newRow("none") << QStringLiteral("hello there") << QStringList();
        QTest::newRow("http") << QStringLiteral("see http://example.org/maps now")
                              << QStringList{QStringLiteral("http://example.org/maps|http://example.org/maps")};
        QTest::newRow("https with query") << QStringLiteral("https://example.org/a?b=c&d=e#f")
                                          << QStringList{QStringLiteral("https://example.org/a?b=c&d=e#f|https://example.org/a?b=c&d=e#f")};
        QTest::newRow("irc") << QStringLiteral("join irc://irc.example.net:6667/gta2lb")
                             << QStringList{QStringLiteral("irc://irc.example.net:6667/gta2lb|irc://irc.example.net:6667/gta2lb")};
        // The shown text keeps its capitals, while QUrl lowers the scheme and the host in the
        // address.
        QTest::newRow("scheme in capitals") << QStringLiteral("HTTP://Example.org/")
                                            << QStringList{QStringLiteral("HTTP://Example.org/|http://example.org/")};
        QTest::newRow("www opens as http") << QStringLiteral("go to www.example.org.")
                                           << QStringList{QStringLiteral("www.example.org|http://www.example.org")};
        // The comma and the exclamation mark after the hosts are left out, and the order of the
        // text is kept.
        QTest::newRow("two links") << QStringLiteral("http://a.example, https://b.example!")
                                   << QStringList{QStringLiteral("http://a.example|http://a.example"),
                                                  QStringLiteral("https://b.example|https://b.example")};
        // Both the closing bracket and the full stop after it have to go, so trimming cannot stop
        // after one character.
        QTest::newRow("sentence punctuation dropped") << QStringLiteral("(see http://example.org/x).")
                                                      << QStringList{QStringLiteral("http://example.org/x|http://example.org/x")};
        // Here the last bracket has its partner inside the address and stays, unlike the one in
        // the row above, whose partner stands before the link.
        QTest::newRow("brackets inside kept") << QStringLiteral("http://example.org/Map_(GTA2)")
                                              << QStringList{QStringLiteral("http://example.org/Map_(GTA2)|http://example.org/Map_(GTA2)")};
        QTest::newRow("ends at angle bracket") << QStringLiteral("<http://example.org/a>b")
                                               << QStringList{QStringLiteral("http://example.org/a|http://example.org/a")};
        QTest::newRow("ends at quote") << QStringLiteral("\"http://example.org/\"onclick")
                                       << QStringList{QStringLiteral("http://example.org/|http://example.org/")};
        // A colon in front does not hide a link, but a letter does, as the row "inside a word"
        // shows.
        QTest::newRow("after a colon") << QStringLiteral("site:http://example.org")
                                       << QStringList{QStringLiteral("http://example.org|http://example.org")};
        QTest::newRow("inside a word") << QStringLiteral("xhttp://example.org nohttps://example.org") << QStringList();
        QTest::newRow("scheme only") << QStringLiteral("http:// and https://") << QStringList();
        QTest::newRow("www only") << QStringLiteral("www.") << QStringList();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd file://host/share") << QStringList();
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << QStringList();
        QTest::newRow("ftp") << QStringLiteral("ftp://example.org/pub") << QStringList();
        QTest::newRow("mailto") << QStringLiteral("mailto:a@example.org") << QStringList();
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << QStringList();
        // Three slashes leave the host empty, which rules the link out although the scheme is
        // accepted.
        QTest::newRow("no host") << QStringLiteral("http:///etc/passwd") << QStringList();
        // %zz is not a valid escape, and the whole link is dropped, not cut short before it.
        QTest::newRow("bad percent escape") << QStringLiteral("http://example.org/%zz") << QStringList();
        // The literal is split because a hex escape takes all the hex digits that follow: \x01b
        // would be one character, not \x01 and then b.
        QTest::newRow("control character ends it") << QStringLiteral("http://example.org/a\x01" "b")
                                                   << QStringList{QStringLiteral("http://example.org/a|http://example.org/a")};
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QStringList found;
        // start and length count UTF-16 units of the original text, as QString::mid does, so the
        // chat can mark the same range.
        for (const ChatLink &link : LinkFinder::find(text))
            found.append(text.mid(link.start, link.length) + QLatin1Char('|') + link.url.toString());
        QCOMPARE(found, links);
    }

    void onlyWebAndIrcAreOpenable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("http") << QStringLiteral("http://example.org") << true;
        QTest::newRow("https") << QStringLiteral("https://example.org") << true;
        QTest::newRow("irc") << QStringLiteral("irc://example.org/x") << true;
        QTest::newRow("file") << QStringLiteral("file:///bin/sh") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        // A path without a scheme is refused too; it is not completed to a web address.
        QTest::newRow("relative") << QStringLiteral("/bin/sh") << false;
        QTest::newRow("smb") << QStringLiteral("smb://host/share") << false;
    }

    void onlyWebAndIrcAreOpenable()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(LinkFinder::isOpenable(QUrl(url)), openable);
    }

    void longLineStaysLinear()
    {
        // A flood line of prefixes must not make the scan quadratic.
        const QString text = QStringLiteral("http:// ").repeated(20000);
        // The text has 160,000 characters and 20,000 places where a link could start. Rescanning
        // the rest of the line from each of them would take far longer than the two seconds
        // allowed.
        QElapsedTimer timer;
        timer.start();
        QVERIFY(LinkFinder::find(text).isEmpty());
        QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    }
};

// No application object is created; QString and QUrl work without one.
QTEST_APPLESS_MAIN(TestLinkFinder)
#include "tst_link_finder.moc"
