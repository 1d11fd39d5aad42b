/*
 * Checks how a file version becomes the text, label and code of a GTA2 version. Three data-driven
 * tests cover the steps separately: numbers to text, text and file size to label and code, and an
 * executable on disk to its label. For the last one PeImageBuilder supplies the content, which is
 * written to a temporary file first. Qt Test calls each _data slot before its test and then runs
 * the test once for each row.
 */
#include "gta2/gta2_version.h"
#include "pe_image_builder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using FileVersion = PeVersionReader::FileVersion;

class TestGta2Version : public QObject {
    Q_OBJECT

private slots:
    void versionText_data();
    void versionText();
    void fromText_data();
    void fromText();
    void ofExecutable_data();
    void ofExecutable();
};

void TestGta2Version::versionText_data()
{
    QTest::addColumn<FileVersion>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("two zeros removed") << FileVersion{9, 6, 0, 0} << QStringLiteral("9.6");
    QTest::newRow("last part set") << FileVersion{10, 5, 0, 1} << QStringLiteral("10.5.0.1");
    QTest::newRow("one zero removed") << FileVersion{10, 5, 3, 0} << QStringLiteral("10.5.3");
    QTest::newRow("never more than two") << FileVersion{9, 0, 0, 0} << QStringLiteral("9.0");
    QTest::newRow("all zero") << FileVersion{0, 0, 0, 0} << QStringLiteral("0.0");
    QTest::newRow("zero inside stays") << FileVersion{10, 0, 5, 0} << QStringLiteral("10.0.5");
    QTest::newRow("plain decimal") << FileVersion{65535, 10, 100, 7} << QStringLiteral("65535.10.100.7");
}

void TestGta2Version::versionText()
{
    QFETCH(FileVersion, version);
    QFETCH(QString, text);
    QCOMPARE(Gta2Version::versionText(version), text);
}

void TestGta2Version::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("code");
    const qint64 fixed = Gta2Version::kFixed96Size;
    QTest::newRow("9.6") << QStringLiteral("9.6") << qint64(1658880) << QStringLiteral("9.6") << QStringLiteral("0");
    // Only the exact size turns 9.6 into 9.6F. The next row is one byte longer and is plain 9.6
    // again, and 10.3 of the same size keeps its own label.
    QTest::newRow("9.6 of the fixed size") << QStringLiteral("9.6") << fixed << QStringLiteral("9.6F") << QStringLiteral("3");
    QTest::newRow("9.6 a byte longer") << QStringLiteral("9.6") << fixed + 1 << QStringLiteral("9.6") << QStringLiteral("0");
    QTest::newRow("10.3") << QStringLiteral("10.3") << fixed << QStringLiteral("10.3") << QStringLiteral("1");
    QTest::newRow("10.5") << QStringLiteral("10.5") << qint64(0) << QStringLiteral("10.5") << QStringLiteral("2");
    QTest::newRow("8.9 demo") << QStringLiteral("8.9") << qint64(0) << QStringLiteral("8.9") << QStringLiteral("demo");
    QTest::newRow("10.5.0.1") << QStringLiteral("10.5.0.1") << qint64(0) << QStringLiteral("?") << QStringLiteral("?");
    QTest::newRow("9.6.1") << QStringLiteral("9.6.1") << fixed << QStringLiteral("?") << QStringLiteral("?");
    QTest::newRow("empty") << QString() << qint64(0) << QStringLiteral("?") << QStringLiteral("?");
}

void TestGta2Version::fromText()
{
    QFETCH(QString, text);
    QFETCH(qint64, size);
    QFETCH(QString, label);
    QFETCH(QString, code);
    QCOMPARE(Gta2Version::fromText(text, size), (Gta2Version{label, code}));
}

void TestGta2Version::ofExecutable_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("label"); // empty: no version, the caller keeps its own
    // Pads the 1024-byte image with "P" up to the fixed size. The version resource is the same as
    // in the plain 9.6 row, so only the length can make the difference.
    const QByteArray fixed = PeImageBuilder::build(9, 6, 0, 0).leftJustified(Gta2Version::kFixed96Size, 'P');
    QTest::newRow("9.6") << PeImageBuilder::build(9, 6, 0, 0) << QStringLiteral("9.6");
    QTest::newRow("9.6F by its size") << fixed << QStringLiteral("9.6F");
    // A readable but unknown version gives the label "?", while a file that is no executable gives
    // no version at all.
    QTest::newRow("10.5.0.1") << PeImageBuilder::build(10, 5, 0, 1) << QStringLiteral("?");
    QTest::newRow("not an executable") << QByteArray("not a program") << QString();
}

void TestGta2Version::ofExecutable()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, label);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gta2.exe"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered bytes, which must be on disk before the path is read.
    file.close();
    const auto version = Gta2Version::ofExecutable(path);
    // No version becomes a null QString, which compares equal to the empty label of the last row.
    QCOMPARE(version ? version->label : QString(), label);
    // A file that does not exist gives no version either.
    QVERIFY(!Gta2Version::ofExecutable(dir.filePath(QStringLiteral("missing.exe"))));
}

QTEST_GUILESS_MAIN(TestGta2Version)
#include "tst_gta2_version.moc"
