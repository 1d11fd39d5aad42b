/*
 * Runs a table of map file names through the refusal check and compares the outcome with an
 * expected reason, then checks how a name is shown in a chat line. Accepted rows have close
 * neighbours among the refused ones, for example COM0 and COM1 or 255 and 256 characters, so a
 * rule made too wide or too narrow fails a row.
 */
#include "gta2/map_file_name.h"

#include <QtTest>

// Names reach the map handling from keep.ini, other players' announcements and downloaded files; only
// plain "*.mmp" names may become paths.
class TestMapFileName : public QObject {
    Q_OBJECT

private slots:
    void refusal_data();
    void refusal();
    void shownNameIsSafeForTheChat();
};

void TestMapFileName::refusal_data()
{
    QTest::addColumn<QString>("name");
    // Otherwise a piece of the refusal text, so the wording around it may change.
    QTest::addColumn<QString>("reason"); // empty: accepted

    QTest::newRow("plain") << QStringLiteral("wil6p.mmp") << QString();
    QTest::newRow("upper-case extension") << QStringLiteral("Dock Hunt.MMP") << QString();
    QTest::newRow("dots and blanks inside") << QStringLiteral("ste.v2 final.mmp") << QString();
    QTest::newRow("not Latin") << QStringLiteral("карта.mmp") << QString();
    QTest::newRow("device name inside a longer name") << QStringLiteral("CONTROL.mmp") << QString();
    QTest::newRow("COM0 is no device") << QStringLiteral("COM0.mmp") << QString();
    // 251 letters and the four characters of ".mmp" give 255, the greatest length accepted; the
    // last row has one letter more, 256, and is refused.
    QTest::newRow("longest allowed") << QString(251, QLatin1Char('a')) + QStringLiteral(".mmp") << QString();

    QTest::newRow("empty") << QString() << QStringLiteral("empty");
    QTest::newRow("extension only") << QStringLiteral(".mmp") << QStringLiteral("map file");
    QTest::newRow("other extension") << QStringLiteral("wil.gmp") << QStringLiteral("map file");
    QTest::newRow("extension not last") << QStringLiteral("wil.mmp.exe") << QStringLiteral("map file");
    // The blank makes the last four characters "mmp ", so the extension check refuses the name.
    QTest::newRow("trailing blank") << QStringLiteral("wil.mmp ") << QStringLiteral("map file");
    QTest::newRow("slash") << QStringLiteral("maps/wil.mmp") << QStringLiteral("folder part");
    QTest::newRow("backslash") << QStringLiteral("maps\\wil.mmp") << QStringLiteral("folder part");
    QTest::newRow("parent folder") << QStringLiteral("../wil.mmp") << QStringLiteral("folder part");
    QTest::newRow("parent folder, Windows") << QStringLiteral("..\\..\\gta2.mmp") << QStringLiteral("folder part");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd.mmp") << QStringLiteral("folder part");
    // No separator here: two dots in a row are enough for a refusal, even inside a name.
    QTest::newRow("two dots") << QStringLiteral("wil..mmp") << QStringLiteral("\"..\"");
    QTest::newRow("drive letter") << QStringLiteral("C:wil.mmp") << QStringLiteral("drive letter");
    // Both halves end in ".mmp", so the extension is in order and the colon must be caught; it
    // gives the same reason as a drive letter.
    QTest::newRow("stream") << QStringLiteral("wil.mmp:hidden.mmp") << QStringLiteral("drive letter");
    QTest::newRow("wildcard") << QStringLiteral("*.mmp") << QStringLiteral("Windows does not allow");
    QTest::newRow("question mark") << QStringLiteral("wil?.mmp") << QStringLiteral("Windows does not allow");
    QTest::newRow("quote") << QStringLiteral("wil\".mmp") << QStringLiteral("Windows does not allow");
    QTest::newRow("pipe") << QStringLiteral("a|b.mmp") << QStringLiteral("Windows does not allow");
    QTest::newRow("CON") << QStringLiteral("CON.mmp") << QStringLiteral("device");
    QTest::newRow("con in lower case") << QStringLiteral("con.mmp") << QStringLiteral("device");
    // What counts is the part before the first dot, so "prn.txt.mmp" is PRN; in the next row the
    // blank before the dot is ignored as well.
    QTest::newRow("PRN with two extensions") << QStringLiteral("prn.txt.mmp") << QStringLiteral("device");
    QTest::newRow("AUX with a blank") << QStringLiteral("AUX .mmp") << QStringLiteral("device");
    QTest::newRow("NUL") << QStringLiteral("Nul.MMP") << QStringLiteral("device");
    QTest::newRow("COM1") << QStringLiteral("COM1.mmp") << QStringLiteral("device");
    QTest::newRow("LPT9") << QStringLiteral("lpt9.mmp") << QStringLiteral("device");
    QTest::newRow("line feed") << QStringLiteral("wil\n.mmp") << QStringLiteral("control character");
    QTest::newRow("NUL character") << QStringLiteral("wil") + QChar(0) + QStringLiteral(".mmp") << QStringLiteral("control character");
    QTest::newRow("escape") << QStringLiteral("\x1b[2Jwil.mmp") << QStringLiteral("control character");
    QTest::newRow("delete") << QStringLiteral("wil\x7f.mmp") << QStringLiteral("control character");
    QTest::newRow("too long") << QString(252, QLatin1Char('a')) + QStringLiteral(".mmp") << QStringLiteral("longer than 255");
}

void TestMapFileName::refusal()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const auto why = MapFileName::refusal(name);
    // An accepted name gives no value; on failure the unexpected reason is printed.
    if (reason.isEmpty()) {
        QVERIFY2(!why, qPrintable(why.value_or(QString())));
        return;
    }
    QVERIFY(why);
    QVERIFY2(why->contains(reason), qPrintable(*why));
}

void TestMapFileName::shownNameIsSafeForTheChat()
{
    // Replaced one for one: CR, LF and escape each become "?", so the length stays.
    QCOMPARE(MapFileName::shown(QStringLiteral("a\r\nb\x1b.mmp")), QStringLiteral("a??b?.mmp"));
    // 300 characters are cut to 80, and three dots show the cut, 83 in all.
    QCOMPARE(MapFileName::shown(QString(300, QLatin1Char('x'))), QString(80, QLatin1Char('x')) + QStringLiteral("..."));
}

QTEST_GUILESS_MAIN(TestMapFileName)
#include "tst_map_file_name.moc"
