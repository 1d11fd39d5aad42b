/*
 * Runs decodeUtf8OrWindows1252 on one table row at a time and compares the result with the exact
 * text expected. The rows cover valid UTF-8, bytes that fall back to Windows-1252, and an embedded
 * NUL.
 */
#include "common/text_decoding.h"

#include <QTest>

class ReceivedTextTest : public QObject {
    Q_OBJECT

private slots:
    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ASCII") << QByteArray("hello") << QStringLiteral("hello");
        QTest::newRow("UTF-8") << QByteArray("\xc5\xbeivjo \xe2\x82\xac") << QStringLiteral("\u017eivjo \u20ac");
        QTest::newRow("Windows-1252 euro and quotes") << QByteArray("\x80 \x93hi\x94 \x85") << QStringLiteral("\u20ac \u201chi\u201d \u2026");
        QTest::newRow("Windows-1252 letters") << QByteArray("caf\xe9 \x8a\x9e\x9f") << QStringLiteral("caf\u00e9 \u0160\u017e\u0178");
        QTest::newRow("unassigned bytes keep their value") << QByteArray("\x81\x8d\x8f\x90\x9d") << QStringLiteral("\u0081\u008d\u008f\u0090\u009d");
        // These two bytes begin a three-byte sequence that never ends, so each is read alone: 0xE2
        // gives U+00E2, 0x82 gives U+201A.
        QTest::newRow("broken UTF-8 read as Windows-1252") << QByteArray("\xe2\x82") << QStringLiteral("\u00e2\u201a");
        // Without the length 3, QByteArray would stop at the NUL.
        QTest::newRow("NUL kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    }

    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeUtf8OrWindows1252(bytes), text);
    }
};

QTEST_GUILESS_MAIN(ReceivedTextTest)
#include "tst_received_text.moc"
