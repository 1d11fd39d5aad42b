/*
 * Writes a 1024-byte Windows executable image field by field, with just enough headers for a
 * reader to walk from the DOS header to a version resource. buildImage starts from zeros and fills
 * in the headers, one section, three nested resource directories, the data entry and the version
 * block, through put16 and put32. Both public builders share it and differ only in the optional
 * header's format.
 */
#include "pe_image_builder.h"

#include <cstring>

namespace {

// A directory at `at` with one id entry pointing to `target` (offset in the resource section).
void putDirectory(QByteArray &image, int at, quint32 id, quint32 target)
{
    // The id entries are counted at +14, after the count of named entries at +12, which stays 0.
    // The header's 16 bytes and one entry of 8 make 0x18, the distance between the directory
    // constants.
    PeImageBuilder::put16(image, at + 14, 1);
    PeImageBuilder::put32(image, at + 16, id);
    PeImageBuilder::put32(image, at + 20, target);
}

QByteArray buildImage(bool pe32, quint16 major, quint16 minor, quint16 build, quint16 revision)
{
    using B = PeImageBuilder;
    QByteArray image(B::kFileSize, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    B::put32(image, B::kLfanew, B::kPeSignature);
    std::memcpy(image.data() + B::kPeSignature, "PE\0\0", 4);
    B::put16(image, B::kPeSignature + 4, pe32 ? 0x14C : 0x8664);
    B::put16(image, B::kSectionCount, 1);

    // A PE32 optional header has its directories 16 bytes earlier; the section table follows it.
    const int shift = pe32 ? 16 : 0;
    // 240 bytes for PE32+, 224 for PE32.
    B::put16(image, B::kOptionalSize, quint16(240 - shift));
    B::put16(image, B::kOptional, pe32 ? 0x10B : 0x20B);
    B::put32(image, B::kDirectoryCount - shift, 16);
    B::put32(image, B::kResourceDirectory - shift, B::kResourceRva);
    B::put32(image, B::kResourceDirectory - shift + 4, B::kImageEnd - B::kResources);

    const int section = B::kSectionTable - shift;
    std::memcpy(image.data() + section, ".rsrc", 5);
    // Maps RVA 0x1000 to file offset 0x200 for 0x200 bytes, so RVA 0x1058 is found at offset
    // 0x258.
    B::put32(image, section + 8, 0x200);
    B::put32(image, section + 12, B::kResourceRva);
    B::put32(image, section + 16, 0x200);
    B::put32(image, section + 20, B::kResources);

    // The high bit marks the target as another directory, and the offset counts from the start of
    // the section: 0x80000018 here. The language entry lacks the bit because it leads to the data
    // entry.
    putDirectory(image, B::kTypeDirectory, 16, 0x80000000u | (B::kNameDirectory - B::kResources));
    putDirectory(image, B::kNameDirectory, 1, 0x80000000u | (B::kLanguageDirectory - B::kResources));
    putDirectory(image, B::kLanguageDirectory, 0x409, B::kDataEntry - B::kResources);
    // Unlike the directory targets, this is an RVA: 0x1000 + 0x58 = 0x1058.
    B::put32(image, B::kDataEntry, B::kResourceRva + (B::kVersionInfo - B::kResources));
    B::put32(image, B::kDataEntry + 4, B::kImageEnd - B::kVersionInfo);

    B::put16(image, B::kVersionInfo, B::kImageEnd - B::kVersionInfo);
    B::put16(image, B::kVersionInfo + 2, 52);
    const char16_t key[] = u"VS_VERSION_INFO";
    // Sixteen units are the 15 letters and the terminating zero. They end at +38, and padding to a
    // multiple of four puts the fixed block at +40.
    for (int i = 0; i < 16; ++i)
        B::put16(image, B::kVersionInfo + 6 + 2 * i, quint16(key[i]));
    B::put32(image, B::kFixedInfo, 0xFEEF04BD);
    B::put32(image, B::kFixedInfo + 4, 0x10000);
    // Two parts share each word, the first in the high half: 10 and 5 give 0x000A0005.
    B::put32(image, B::kFixedInfo + 8, quint32(major) << 16 | minor);
    B::put32(image, B::kFixedInfo + 12, quint32(build) << 16 | revision);
    return image;
}

} // namespace

QByteArray PeImageBuilder::build(quint16 major, quint16 minor, quint16 build, quint16 revision)
{
    return buildImage(false, major, minor, build, revision);
}

QByteArray PeImageBuilder::build32(quint16 major, quint16 minor, quint16 build, quint16 revision)
{
    return buildImage(true, major, minor, build, revision);
}

void PeImageBuilder::put16(QByteArray &image, int offset, quint16 value)
{
    // Low byte first, as PE files need on whatever host runs the tests: 0x010B is stored as 0B 01.
    // The offset must leave room for both bytes.
    image[offset] = char(value & 0xFF);
    image[offset + 1] = char(value >> 8);
}

void PeImageBuilder::put32(QByteArray &image, int offset, quint32 value)
{
    put16(image, offset, quint16(value));
    put16(image, offset + 2, quint16(value >> 16));
}
