/*
 * Checks how FlagImages turns a folder of GIF files and a list of codes into numbered pictures.
 * The tests make temporary folders, fill them through writeFile with one-pixel pictures from
 * gifOf, call load and then ask for images or icons by number. Picture 1 is the fallback, and the
 * code at index n of the list becomes picture n + 2, so the order in someCodes fixes the numbers
 * used below. A second load replaces the result of the first.
 */
#include "common/flag_images.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A 1 x 1 GIF of one colour (Qt reads GIFs but cannot write them).
QByteArray gifOf(QColor colour)
{
    // The literals contain zero bytes. QByteArrayLiteral takes its length from the array, so the
    // data is not cut at the first zero as it would be through a plain char pointer.
    QByteArray gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x80\x00\x00");
    gif.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    gif.append(QByteArrayLiteral("\x00\x00\x00"));
    gif.append(QByteArrayLiteral("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3B"));
    return gif;
}

// The file is flushed and closed when it goes out of scope, so a load right after the call finds
// the bytes on disk.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// AF becomes picture 2, AX 3, UK 4, ZW 5 and AL 6. A change of order here shifts the numbers in
// filesAndFallbacks.
QStringList someCodes()
{
    return {QStringLiteral("AF"), QStringLiteral("AX"), QStringLiteral("UK"), QStringLiteral("ZW"), QStringLiteral("AL")};
}

} // namespace

class TestFlagImages : public QObject {
    Q_OBJECT

private slots:
    void gifFixtureIsReadable()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("x.gif")), gifOf(Qt::red));
        QCOMPARE(QImage(dir.filePath(QStringLiteral("x.gif"))).pixelColor(0, 0), QColor(Qt::red));
    }

    void noFlagsFolderShowsTheUnknownFlagEverywhere()
    {
        QTemporaryDir dir;
        FlagImages flags;
        // The folder is named but not created, so no code can have a file.
        flags.load(dir.filePath(QStringLiteral("flags")), someCodes());
        QCOMPARE(flags.count(), 1 + someCodes().size());
        const QImage unknown = FlagImages::builtInUnknownFlag();
        QVERIFY(!unknown.isNull());
        for (int picture = 1; picture <= flags.count(); ++picture)
            QCOMPARE(flags.image(picture), unknown);
        // Numbers run from 1 to count(), here 6. The neighbours 0 and 7 give a null icon.
        QVERIFY(flags.icon(0).isNull());
        QVERIFY(flags.icon(flags.count() + 1).isNull());
        QVERIFY(!flags.icon(1).isNull());
    }

    // Rows without a file of their own, or with a file that is no picture, show picture 1: "00.gif"
    // when the folder has it, the built-in flag otherwise.
    void filesAndFallbacks_data()
    {
        QTest::addColumn<bool>("withZeroZero");
        QTest::newRow("with 00.gif") << true;
        QTest::newRow("without 00.gif") << false;
    }

    void filesAndFallbacks()
    {
        QFETCH(bool, withZeroZero);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("flags"));
        QVERIFY(QDir().mkpath(folder));
        if (withZeroZero)
            writeFile(folder + QStringLiteral("/00.gif"), gifOf(Qt::gray));
        writeFile(folder + QStringLiteral("/AF.gif"), gifOf(Qt::red));
        writeFile(folder + QStringLiteral("/UK.gif"), gifOf(Qt::blue));
        writeFile(folder + QStringLiteral("/zw.gif"), gifOf(Qt::green)); // copied from a case-blind disk
        writeFile(folder + QStringLiteral("/AL.gif"), QByteArrayLiteral("not a picture"));

        FlagImages flags;
        // A trailing slash is passed here and none in the other tests: load takes both forms.
        flags.load(folder + QLatin1Char('/'), someCodes());

        // The expected fallback for AX and AL below, which must equal whatever picture 1 is in
        // this row.
        const QImage first = withZeroZero ? flags.image(1) : FlagImages::builtInUnknownFlag();
        if (withZeroZero)
            QCOMPARE(flags.image(1).pixelColor(0, 0), QColor(Qt::gray));
        else
            QCOMPARE(flags.image(1), first);
        QCOMPARE(flags.image(2).pixelColor(0, 0), QColor(Qt::red));   // AF
        QCOMPARE(flags.image(3), first);                                // AX: no file
        QCOMPARE(flags.image(4).pixelColor(0, 0), QColor(Qt::blue));  // UK
        QCOMPARE(flags.image(5).pixelColor(0, 0), QColor(Qt::green)); // ZW
        QCOMPARE(flags.image(6), first);                                // AL: not a picture
    }

    void sharpOnScaledScreens_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("1") << 1.0;
        QTest::newRow("2") << 2.0;
        QTest::newRow("3") << 3.0;
    }

    // Every device pixel of the flag drawn for a list row is one of the picture's own pixels.
    void sharpOnScaledScreens()
    {
        QFETCH(qreal, ratio);
        QTemporaryDir dir;
        FlagImages flags;
        flags.load(dir.path(), someCodes());
        // Both sides are brought to one format, so that the pixel values can be compared bit by
        // bit.
        const QImage picture = flags.image(1).convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = flags.icon(1).pixmap(picture.size(), ratio).toImage().convertToFormat(QImage::Format_ARGB32);
        // At ratio 2 the drawing has twice the pixels each way, and drawn pixel (5, 3) must equal
        // picture pixel (2, 1). Smooth scaling would mix neighbours and fail.
        QCOMPARE(drawn.size(), picture.size() * ratio);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                QVERIFY2(drawn.pixel(x, y) == picture.pixel(int(x / ratio), int(y / ratio)), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    void reloadReplacesThePictures()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("AF.gif")), gifOf(Qt::red));
        FlagImages flags;
        flags.load(dir.path(), someCodes());
        // The shorter list must drop the four other codes: the count falls from 6 to 2.
        flags.load(dir.path(), {QStringLiteral("AF")});
        QCOMPARE(flags.count(), 2);
        QCOMPARE(flags.image(2).pixelColor(0, 0), QColor(Qt::red));
    }
};

QTEST_MAIN(TestFlagImages)
#include "tst_flag_images.moc"
