// Arbitrary bytes as gta2.exe. The version reader over memory and over the same bytes as a file (in a
// temporary folder) must give the same answer: the file reader seeks where the image reader indexes.
#include "gta2/pe_version_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString imagePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static const QTemporaryDir dir; // removed when the run ends
    imagePath = dir.filePath(QStringLiteral("gta2.exe"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto fromImage = PeVersionReader::readImage(bytes);
    {
        QFile file(imagePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
            std::abort();
    }
    if (PeVersionReader::readFile(imagePath) != fromImage)
        std::abort();
    return 0;
}
