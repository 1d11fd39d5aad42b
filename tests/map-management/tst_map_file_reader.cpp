/*
 * Checks how the bytes of a map file turn into text: a bounded read, the split into lines, the
 * split of a line into key and value, and the description taken from the fifth line. All but the
 * read work on bytes or text in memory, so their rows need no files; the two read tests make a
 * large file, a pipe and a folder in a temporary directory.
 */
#include "gta2/map_file_reader.h"

#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using KeyLine = MapFileReader::KeyLine;
// Needed for the test table, which stores its cells by registered type.
Q_DECLARE_METATYPE(std::optional<KeyLine>)
Q_DECLARE_METATYPE(std::optional<QString>)

// Map files are downloaded from anywhere: whatever their bytes, reading them gives some lines, never
// more than the limits, and never waits.
class TestMapFileReader : public QObject {
    Q_OBJECT

private slots:
    void keyLine_data();
    void keyLine();
    void lines_data();
    void lines();
    void description_data();
    void description();
    void readIsBounded();
    void readRefusesWhatIsNoRegularFile();
};

void TestMapFileReader::keyLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<std::optional<KeyLine>>("expected");
    const std::optional<KeyLine> none;
    QTest::newRow("key line") << QStringLiteral("Description = Dock Hunt") << std::optional(KeyLine{QStringLiteral("Description"), QStringLiteral("Dock Hunt")});
    // Without blanks the key loses its last character and the value its first.
    QTest::newRow("no blanks") << QStringLiteral("GMPFile=wil.gmp") << std::optional(KeyLine{QStringLiteral("GMPFil"), QStringLiteral("il.gmp")});
    // The first equals sign splits the line; later ones belong to the value.
    QTest::newRow("equals in the value") << QStringLiteral("Power = a = b") << std::optional(KeyLine{QStringLiteral("Power"), QStringLiteral("a = b")});
    // An empty value still makes a key line, unlike the rows below, which give none.
    QTest::newRow("nothing after the equals") << QStringLiteral("Power =") << std::optional(KeyLine{QStringLiteral("Power"), QString()});
    QTest::newRow("section") << QStringLiteral("[MapFiles]") << none;
    QTest::newRow("section with an equals") << QStringLiteral("[a] = b") << none;
    QTest::newRow("no equals") << QStringLiteral("just text") << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("equals first") << QStringLiteral("= value") << none;
    // The character before the equals sign is dropped as if it were a blank, which leaves "a=b" an
    // empty key, so it is no key line.
    QTest::newRow("key of one character") << QStringLiteral("a=b") << none;
}

void TestMapFileReader::keyLine()
{
    QFETCH(QString, line);
    QFETCH(std::optional<KeyLine>, expected);
    QCOMPARE(MapFileReader::keyLine(line), expected);
}

void TestMapFileReader::lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("expected");
    const QString longest(MapFileReader::kMaxLineLength, QLatin1Char('x'));
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << -1 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("LF") << QByteArray("a\nb") << -1 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // A line end at the end of the bytes starts no further empty line.
    QTest::newRow("CR") << QByteArray("a\rb\r") << -1 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << -1 << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
    QTest::newRow("empty lines kept") << QByteArray("\n\n") << -1 << QStringList{QString(), QString()};
    QTest::newRow("nothing") << QByteArray() << -1 << QStringList();
    QTest::newRow("bounded count") << QByteArray("1\n2\n3\n4\n5\n6\n7\n") << 5
                                   << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    // The rest of the long line is dropped, not carried over into a line of its own: "next" is the
    // second line.
    QTest::newRow("long line cut") << QByteArray(MapFileReader::kMaxLineLength + 10, 'x') + "\nnext" << -1 << QStringList{longest, QStringLiteral("next")};
    // The length is given because the text begins with a NUL, where a plain conversion would stop.
    QTest::newRow("binary bytes kept as Latin-1") << QByteArray("\x00\xff=\x80", 4) << -1
                                                  << QStringList{QString(QChar(0)) + QChar(0xff) + QLatin1Char('=') + QChar(0x80)};
}

void TestMapFileReader::lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    QFETCH(QStringList, expected);
    QCOMPARE(MapFileReader::lines(bytes, maxLines), expected);
}

void TestMapFileReader::description_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<QString>>("expected");
    // Four whole lines, so whatever a row appends is the fifth.
    const QByteArray head("[MapFiles]\r\nGMPFile = a\r\nSTYFile = b\r\nSCRFile = c\r\n");
    QTest::newRow("fifth line") << head + "Description = Dock Hunt\r\n[Addon]\r\n" << std::optional(QStringLiteral("Dock Hunt"));
    // "Description = " has 14 characters, and so has "Comment =" with its five blanks: the text is
    // taken from the 15th character on.
    QTest::newRow("taken by position, not by key") << head + "Comment =     Dock Hunt" << std::optional(QStringLiteral("Dock Hunt"));
    QTest::newRow("at most 100 characters") << head + "Description = " + QByteArray(150, 'd') << std::optional(QString(100, QLatin1Char('d')));
    // Shorter than those 14 characters: an empty description, while four lines give none at all.
    QTest::newRow("short fifth line") << head + "Desc" << std::optional(QString());
    QTest::newRow("four lines") << head << std::optional<QString>();
    QTest::newRow("empty file") << QByteArray() << std::optional<QString>();
}

void TestMapFileReader::description()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(MapFileReader::description(bytes), expected);
}

void TestMapFileReader::readIsBounded()
{
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("big.mmp")));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // Sets the size without writing 50 MiB of content.
    QVERIFY(big.resize(50 * 1024 * 1024));
    big.close();
    // One byte over the limit is asked for, which lets a caller tell a file that is too large from
    // one that just fits.
    const auto read = MapFileReader::read(big.fileName(), MapFileReader::kMaxFileSize + 1);
    QVERIFY(read.bytes);
    QCOMPARE(read.bytes->size(), MapFileReader::kMaxFileSize + 1);
}

void TestMapFileReader::readRefusesWhatIsNoRegularFile()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.mmp"));
    // Opening a pipe for reading normally waits for a writer, and here none comes, so a reader
    // that opened it plainly would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("folder.mmp"))));
    for (const QString &path : {pipe, dir.filePath(QStringLiteral("folder.mmp")), dir.filePath(QStringLiteral("missing.mmp"))}) {
        const auto read = MapFileReader::read(path, MapFileReader::kHeadSize);
        QVERIFY2(!read.bytes, qPrintable(path));
        QVERIFY(!read.error.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestMapFileReader)
#include "tst_map_file_reader.moc"
