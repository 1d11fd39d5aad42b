// The add-on's portable file checks: FileCrc32Text against known CRC-32 vectors and its failure on
// a file that cannot be opened, and which names from players' map files may be copied.
#include "data_file_name.h"
#include "file_crc32.h"

#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

// Checks two helpers against data tables: FileCrc32Text, whose digest is text with a leading $ and
// eight upper-case hex digits, and DataFileName::isSafe, which accepts or refuses a name. Each
// _data method fills the rows that the method of the same name then runs through one at a time.
// The CRC tests share one temporary folder, removed with the test object, while the name tests
// work on strings alone and create no files.
class TestNetpanelFiles : public QObject {
    Q_OBJECT

private slots:
    void crcOfFile_data();
    void crcOfFile();
    void crcOfMissingFileFails();
    void dataFileName_data();
    void dataFileName();

private:
    QTemporaryDir m_dir;
};

void TestNetpanelFiles::crcOfFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("digest");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("$00000000");
    QTest::newRow("check value") << QByteArray("123456789") << QStringLiteral("$CBF43926");
    QTest::newRow("leading zero digit") << QByteArray("a") << QStringLiteral("$E8B7BE43");
    // 256-byte blocks: one byte past a block boundary, and 1 MiB of zero bytes.
    QTest::newRow("257 bytes") << QByteArray(257, 'x') << QStringLiteral("$9118E8FD");
    QTest::newRow("1 MiB") << QByteArray(1024 * 1024, '\0') << QStringLiteral("$A738EA1C");
}

void TestNetpanelFiles::crcOfFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, digest);
    QVERIFY(m_dir.isValid());
    // The row's tag serves as the file name, so each row writes its own file in the shared folder.
    // A new tag must therefore be a valid file name.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    // QFile buffers writes, so the file is closed before FileCrc32Text opens it by path; otherwise
    // it could read missing or partial content.
    file.close();
    const std::string text = FileCrc32Text(std::filesystem::path(path.toStdString()));
    QCOMPARE(QString::fromStdString(text), digest);
}

void TestNetpanelFiles::crcOfMissingFileFails()
{
    // No row of crcOfFile_data is tagged "none", so this path does not exist even though the
    // folder is shared with that test.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             FileCrc32Text(std::filesystem::path(m_dir.filePath(QStringLiteral("none")).toStdString())));
}

void TestNetpanelFiles::dataFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << QStringLiteral("power.gxt") << true;
    QTest::newRow("blanks inside") << QStringLiteral("my map.gci") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("parent folders") << QStringLiteral("..\\..\\x") << false;
    QTest::newRow("parent") << QStringLiteral("..") << false;
    QTest::newRow("forward slash") << QStringLiteral("../x.gxt") << false;
    QTest::newRow("sub folder") << QStringLiteral("maps\\x.gxt") << false;
    QTest::newRow("absolute") << QStringLiteral("\\Windows\\win.ini") << false;
    // There is no slash or backslash here, so a check for separators alone would let this name
    // through.
    QTest::newRow("drive letter") << QStringLiteral("C:x.gxt") << false;
    QTest::newRow("drive path") << QStringLiteral("C:\\x.gxt") << false;
    QTest::newRow("stream") << QStringLiteral("e.gxt:evil") << false;
    QTest::newRow("device") << QStringLiteral("CON") << false;
    QTest::newRow("device with extension") << QStringLiteral("nul.gxt") << false;
    QTest::newRow("serial port") << QStringLiteral("com1.gci") << false;
    // Starts with CON but must pass: a device name counts only as the whole part before the dot.
    QTest::newRow("not a device") << QStringLiteral("console.gxt") << true;
    QTest::newRow("trailing dot") << QStringLiteral("x.gxt.") << false;
    QTest::newRow("wildcard") << QStringLiteral("*.gxt") << false;
    QTest::newRow("too long") << QString(300, QLatin1Char('a')) << false;
}

void TestNetpanelFiles::dataFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(DataFileName::isSafe(name.toStdWString()), safe);
}

QTEST_GUILESS_MAIN(TestNetpanelFiles)
#include "tst_netpanel_files.moc"
