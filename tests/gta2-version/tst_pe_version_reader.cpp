#include "gta2/pe_version_reader.h"
#include "pe_image_builder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using FileVersion = PeVersionReader::FileVersion;
using B = PeImageBuilder;
// Lets the optional be used as a test column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<FileVersion>)

namespace {

const std::optional<FileVersion> kNone;

QString standin(const QString &label)
{
    return qEnvironmentVariable("LOBBY_BINARY_DIR") + QStringLiteral("/bin/gta2-standin/") + label
        + QStringLiteral("/gta2.exe");
}

// Starts from a fresh, sound image each time, so damage never adds up between rows.
QByteArray with16(int offset, quint16 value)
{
    QByteArray image = B::build(9, 6, 0, 0);
    B::put16(image, offset, value);
    return image;
}

QByteArray with32(int offset, quint32 value)
{
    QByteArray image = B::build(9, 6, 0, 0);
    B::put32(image, offset, value);
    return image;
}

} // namespace

class TestPeVersionReader : public QObject {
    Q_OBJECT

private slots:
    void image_data();
    void image();
    void truncatedAnywhere();
    void standinCopies_data();
    void standinCopies();
    void files_data();
    void files();
};

void TestPeVersionReader::image_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<std::optional<FileVersion>>("expected");

    constexpr quint32 dirFlag = 0x80000000u;
    // The directory's header takes 16 bytes, so this is the id of its only entry, and +4 from here
    // is the entry's target.
    const int typeEntry = B::kTypeDirectory + 16;
    const int languageEntry = B::kLanguageDirectory + 16;

    QTest::newRow("PE32+") << B::build(10, 5, 0, 1) << std::optional(FileVersion{10, 5, 0, 1});
    // Finding the resources here depends on the header's format, as the directories lie 16 bytes
    // earlier than in PE32+.
    QTest::newRow("PE32") << B::build32(8, 9, 0, 0) << std::optional(FileVersion{8, 9, 0, 0});
    QTest::newRow("largest parts") << B::build(65535, 65535, 65535, 65535)
                                   << std::optional(FileVersion{65535, 65535, 65535, 65535});
    QTest::newRow("data after the image") << B::build(9, 6, 0, 0) + QByteArray(5000, 'P')
                                          << std::optional(FileVersion{9, 6, 0, 0});

    QTest::newRow("empty") << QByteArray() << kNone;
    QTest::newRow("MZ only") << QByteArray("MZ") << kNone;
    // Forty copies make 1440 bytes, more than a whole test image, so the text cannot be turned
    // down for its length alone.
    QTest::newRow("text file") << QByteArray("[MapFiles]\r\nDescription = Downtown\r\n").repeated(40) << kNone;
    // Stored low byte first, this makes the file begin with "NZ".
    QTest::newRow("no MZ") << with16(0, 0x5A4E) << kNone;
    QTest::newRow("e_lfanew past the end") << with32(B::kLfanew, 0x10000) << kNone;
    // In 32 bits, adding a header offset would wrap round: 0xFFFFFFF0 + 0x18 is 8, which looks
    // like a valid position.
    QTest::newRow("e_lfanew near 4 GiB") << with32(B::kLfanew, 0xFFFFFFF0u) << kNone;
    QTest::newRow("e_lfanew on the DOS header") << with32(B::kLfanew, 0) << kNone;
    QTest::newRow("no PE signature") << with16(B::kPeSignature, 0x5850) << kNone;
    QTest::newRow("no sections") << with16(B::kSectionCount, 0) << kNone;
    // At 40 bytes for each header the table would take 2,621,400 bytes, far past the end of the
    // file, though its first entry is still sound.
    QTest::newRow("65535 sections") << with16(B::kSectionCount, 0xFFFF) << kNone;
    QTest::newRow("unknown optional header") << with16(B::kOptional, 0x107) << kNone;
    // The directories start at 112, so 120 bytes hold only the first one, and the resource
    // directory is the third.
    QTest::newRow("optional header without resources") << with16(B::kOptionalSize, 120) << kNone;
    // The resource directory has index 2, so a count of 2 leaves it out although its bytes are
    // still there.
    QTest::newRow("two data directories") << with32(B::kDirectoryCount, 2) << kNone;
    QTest::newRow("no resource directory") << with32(B::kResourceDirectory, 0) << kNone;
    // The only section covers RVA 0x1000 to 0x11FF.
    QTest::newRow("resources outside every section") << with32(B::kResourceDirectory, 0x9000) << kNone;
    QTest::newRow("section without file data") << with32(B::kSectionRawSize, 0) << kNone;
    QTest::newRow("no version type") << with32(typeEntry, 3) << kNone;
    // The 32-bit write covers both counts: one named entry at +12 and no id entry at +14. The
    // value 16 must then not be taken for a type id.
    QTest::newRow("version type only by name") << with32(B::kTypeDirectory + 12, 1) << kNone;
    // Without the high bit the type entry claims to lead straight to data, one level too early.
    QTest::newRow("type entry is data") << with32(typeEntry + 4, B::kNameDirectory - B::kResources) << kNone;
    QTest::newRow("name directory out of range") << with32(typeEntry + 4, dirFlag | 0x7FFFFFF0u) << kNone;
    // Offset 0 with the directory bit is the root itself. Each level then leads to a directory
    // again and no data entry is reached, so the walk has to end by itself.
    QTest::newRow("root directory loops to itself") << with32(typeEntry + 4, dirFlag) << kNone;
    QTest::newRow("language directory loops to itself")
        << with32(languageEntry + 4, dirFlag | (B::kLanguageDirectory - B::kResources)) << kNone;
    QTest::newRow("65535 entries of each kind") << with32(B::kTypeDirectory + 12, 0xFFFFFFFFu) << kNone;
    // The first entry no longer matches, so the search goes on through 4000 claimed entries. They
    // would take 32,000 bytes in a section of 512 and have to be bounded by its end.
    QByteArray manyEntries = with32(typeEntry, 3);
    B::put16(manyEntries, B::kTypeDirectory + 14, 4000);
    QTest::newRow("entries running off the section") << manyEntries << kNone;
    QTest::newRow("empty name directory") << with16(B::kNameDirectory + 14, 0) << kNone;
    QTest::newRow("data outside every section") << with32(B::kDataEntry, 0x5000) << kNone;
    QTest::newRow("data near 4 GiB") << with32(B::kDataEntry, 0xFFFFFFF0u) << kNone;
    // From RVA 0x11D0 only 48 bytes of the section are left, and the version block needs 92.
    QTest::newRow("data across the section end") << with32(B::kDataEntry, B::kResourceRva + 0x1D0) << kNone;
    // Forty bytes end exactly where the fixed block begins.
    QTest::newRow("data too small") << with32(B::kDataEntry + 4, 40) << kNone;
    // A size that is too large does no harm to the result: the whole version block still lies
    // inside the section, so its numbers are expected.
    QTest::newRow("data size huge") << with32(B::kDataEntry + 4, 0xFFFFFFFFu)
                                    << std::optional(FileVersion{9, 6, 0, 0});
    QTest::newRow("wrong key") << with16(B::kVersionInfo + 6, 'X') << kNone;
    // The block needs 40 bytes up to the fixed part and 52 for that part, 92 in all.
    QTest::newRow("block length too small") << with16(B::kVersionInfo, 60) << kNone;
    QTest::newRow("no fixed block") << with16(B::kVersionInfo + 2, 0) << kNone;
    // One less than the right signature.
    QTest::newRow("wrong fixed signature") << with32(B::kFixedInfo, 0xFEEF04BC) << kNone;
}

void TestPeVersionReader::image()
{
    QFETCH(QByteArray, image);
    QFETCH(std::optional<FileVersion>, expected);
    QCOMPARE(PeVersionReader::readImage(image), expected);
}

// Whatever structure a file is cut in, there is no version and no read beyond the end.
void TestPeVersionReader::truncatedAnywhere()
{
    const QByteArray image = B::build(9, 6, 0, 0);
    // The version block ends at byte 692, well before the end of the section's data at 1024. This
    // cut must still be readable, which makes 691 the longest length that has to fail.
    QVERIFY(PeVersionReader::readImage(image.first(B::kImageEnd)));
    for (int size = 0; size < B::kImageEnd; ++size) {
        // The cut is a copy, so a reader that ran past its end would not find the rest of the
        // sound image there.
        const QByteArray cut = image.first(size);
        if (PeVersionReader::readImage(QByteArrayView(cut.constData(), size)))
            QFAIL(qPrintable(QStringLiteral("a version from the first %1 bytes").arg(size)));
    }
}

void TestPeVersionReader::standinCopies_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<FileVersion>("expected");
    QTest::newRow("9.6") << QStringLiteral("9.6") << FileVersion{9, 6, 0, 0};
    // The same numbers as 9.6: the version resource alone does not tell these two apart.
    QTest::newRow("9.6F") << QStringLiteral("9.6F") << FileVersion{9, 6, 0, 0};
    QTest::newRow("10.3") << QStringLiteral("10.3") << FileVersion{10, 3, 0, 0};
    QTest::newRow("10.5") << QStringLiteral("10.5") << FileVersion{10, 5, 0, 0};
    QTest::newRow("8.9") << QStringLiteral("8.9") << FileVersion{8, 9, 0, 0};
    QTest::newRow("10.5.0.1") << QStringLiteral("10.5.0.1") << FileVersion{10, 5, 0, 1};
}

// The executables built by the resource compiler, as the lobby meets them.
void TestPeVersionReader::standinCopies()
{
    QFETCH(QString, label);
    QFETCH(FileVersion, expected);
    if (!QFile::exists(standin(label)))
        QSKIP("the Win32 stand-in is not built (LOBBY_BUILD_WIN32=OFF)");
    QCOMPARE(PeVersionReader::readFile(standin(label)), std::optional(expected));
}

void TestPeVersionReader::files_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<std::optional<FileVersion>>("expected");
    // 5,368,709,120 bytes, more than a 32-bit size can hold.
    constexpr qint64 fiveGiB = 5LL << 30;
    QTest::newRow("image") << B::build(10, 3, 0, 0) << qint64(B::kFileSize) << std::optional(FileVersion{10, 3, 0, 0});
    QTest::newRow("image in a 5 GiB file") << B::build(10, 3, 0, 0) << fiveGiB
                                           << std::optional(FileVersion{10, 3, 0, 0});
    // Everything after the two letters reads as zero, so the header offset is 0 and there is no PE
    // signature to find.
    QTest::newRow("5 GiB of nothing") << QByteArray("MZ") << fiveGiB << kNone;
    QTest::newRow("empty file") << QByteArray() << qint64(0) << kNone;
}

void TestPeVersionReader::files()
{
    QFETCH(QByteArray, head);
    QFETCH(qint64, size);
    QFETCH(std::optional<FileVersion>, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("gta2.exe"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(head), head.size());
    if (!file.resize(size)) // sparse: nothing is stored for the rest
        QSKIP("the temporary folder cannot hold a file this large");
    file.close();

    // Started only now, so that creating the file does not count towards the limit.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(PeVersionReader::readFile(path), expected);
    QVERIFY2(timer.elapsed() < 500, "the reader went through the file instead of its headers");
}

QTEST_GUILESS_MAIN(TestPeVersionReader)
#include "tst_pe_version_reader.moc"
