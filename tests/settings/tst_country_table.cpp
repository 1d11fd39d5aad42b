/*
 * Pins the country table's row numbers, its text format and its lookup by code to fixed values, so
 * a row that is added, dropped or moved makes a test fail. The data-driven tests come in pairs:
 * QTest runs the _data function first, then the test once per row it added. Tables are built
 * afresh inside the tests, so no state passes between them.
 */
#include "common/country_table.h"

#include <QRegularExpression>
#include <QTest>

class TestCountryTable : public QObject {
    Q_OBJECT

private slots:
    void hasAllRows()
    {
        // Counts the unknown entry at row 0 too, so valid rows run from 0 to 246.
        QCOMPARE(CountryTable().count(), 247);
    }

    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown first") << 0 << QStringLiteral("Somewhere - ??");
        QTest::newRow("first country") << 1 << QStringLiteral("Afghanistan - AF");
        QTest::newRow("apostrophe") << 55 << QStringLiteral("Cote D'Ivoire (Ivory Coast) - CI");
        QTest::newRow("comma in name") << 52 << QStringLiteral("Congo, Democratic Republic - CD");
        QTest::newRow("Netherlands") << 156 << QStringLiteral("Netherlands - NL");
        QTest::newRow("UK not GB") << 231 << QStringLiteral("United Kingdom - UK");
        QTest::newRow("ampersand") << 209 << QStringLiteral("Svalbard & Jan Mayen Islands - SJ");
        QTest::newRow("last") << 246 << QStringLiteral("Zimbabwe - ZW");
        // Rows outside the table give empty text on both sides. As right(2) of an empty string is
        // empty, rows() expects an empty code here as well.
        QTest::newRow("past the end") << 247 << QString();
        QTest::newRow("negative") << -1 << QString();
    }
    void rows()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        const CountryTable table;
        QCOMPARE(table.text(row), text);
        QCOMPARE(table.code(row), text.right(2));
    }

    void everyRowEndsInTwoLetterCode()
    {
        const CountryTable table;
        const QRegularExpression shape(QStringLiteral("^.+ - [A-Z]{2}$"));
        for (int row = 1; row < table.count(); ++row) {
            QVERIFY2(shape.match(table.text(row)).hasMatch(), qPrintable(table.text(row)));
            QCOMPARE(table.code(row).size(), 2);
        }
        QCOMPARE(table.code(0), QStringLiteral("??"));
    }

    void lookUpByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("row");
        // The search includes the starting row and returns the first match: from 0 it stops at 17,
        // from 18 it goes on to 26.
        QTest::newRow("Bahamas finds the first of its two rows") << QStringLiteral("BS") << 0 << 17;
        QTest::newRow("Bahamas again past the first") << QStringLiteral("BS") << 18 << 26;
        QTest::newRow("unknown row from 0") << QStringLiteral("??") << 0 << 0;
        // The only match lies before the starting row and the search does not wrap round, so the
        // answer is -1.
        QTest::newRow("unknown row skipped from 1") << QStringLiteral("??") << 1 << -1;
        QTest::newRow("Estonia") << QStringLiteral("EE") << 1 << 70;
        QTest::newRow("Poland") << QStringLiteral("PL") << 0 << 178;
        QTest::newRow("codes are exact, not folded") << QStringLiteral("nl") << 0 << -1;
        QTest::newRow("not listed") << QStringLiteral("GB") << 0 << -1;
        QTest::newRow("empty") << QString() << 0 << -1;
    }
    void lookUpByCode()
    {
        QFETCH(QString, code);
        QFETCH(int, firstRow);
        QFETCH(int, row);
        QCOMPARE(CountryTable().rowForCode(code, firstRow), row);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCountryTable)
#include "tst_country_table.moc"
