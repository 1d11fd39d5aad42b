/*
 * Finds the file version in a Windows PE image by walking its headers, then three levels of its
 * resource directory, down to the fixed version block. Both public functions wrap their source, a
 * file or a byte range, in a bounds-checked read callback, so one parser serves both. The headers
 * must be parsed first, because they fill the resource address and the section table that later
 * address look-ups depend on. A short read or a failed check ends the walk with nullopt.
 */
#include "pe_version_reader.h"

#include <QFile>

#include <cstring>
#include <functional>

namespace {

// Reads len bytes at offset into dst; false when the source has fewer bytes there.
using ReadAt = std::function<bool(quint64 offset, char *dst, qint64 len)>;

constexpr quint32 kRtVersion = 16;
constexpr quint32 kFixedInfoSignature = 0xFEEF04BD;
// A real loader refuses more sections than this; it also bounds our scan.
constexpr quint32 kMaxSections = 96;
// Version resources carry one or two entries per level; more is either damage or a bloated file.
constexpr quint32 kMaxDirectoryEntries = 4096;

// PE fields are little-endian: the bytes 0B 01 give 0x10B. Going through quint8 keeps a byte above
// 0x7F from being sign-extended where char is signed.
quint16 u16(const char *p)
{
    return quint16(quint8(p[0]) | quint8(p[1]) << 8);
}

quint32 u32(const char *p)
{
    return quint32(u16(p)) | quint32(u16(p + 2)) << 16;
}

struct Section {
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

class PeImage {
public:
    explicit PeImage(ReadAt read) : m_read(std::move(read)) {}

    std::optional<PeVersionReader::FileVersion> fileVersion()
    {
        if (!readHeaders())
            return std::nullopt;
        // type → name → language: take RT_VERSION, then the first name and the first language.
        const auto nameDir = versionTypeEntry();
        // An Entry tests false when its read failed or nothing matched, so isDirectory is
        // dereferenced only after that test.
        if (!nameDir || !*nameDir.isDirectory)
            return std::nullopt;
        const auto langDir = firstEntry(nameDir.offset);
        if (!langDir || !*langDir.isDirectory)
            return std::nullopt;
        const auto dataEntry = firstEntry(langDir.offset);
        // The third level must be a leaf: its offset leads to a data entry, not to another
        // directory.
        if (!dataEntry || *dataEntry.isDirectory)
            return std::nullopt;
        return readVersionData(dataEntry.offset);
    }

private:
    struct Entry {
        std::optional<bool> isDirectory;
        quint32 offset = 0; // from the start of the resource section
        explicit operator bool() const { return isDirectory.has_value(); }
    };

    bool read(quint64 offset, char *dst, qint64 len) { return m_read(offset, dst, len); }

    bool readHeaders()
    {
        char dos[64];
        if (!read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z')
            return false;
        const quint64 peOffset = u32(dos + 0x3C);
        char coff[24];
        if (!read(peOffset, coff, sizeof coff) || std::memcmp(coff, "PE\0\0", 4) != 0)
            return false;
        const quint32 sectionCount = u16(coff + 6);
        const quint32 optionalSize = u16(coff + 20);
        // The upper bound also keeps the loop below inside the fixed m_sections array.
        if (sectionCount == 0 || sectionCount > kMaxSections)
            return false;

        const quint64 optionalOffset = peOffset + sizeof coff;
        char magic[2];
        if (!read(optionalOffset, magic, sizeof magic))
            return false;
        quint32 countField = 0;
        if (u16(magic) == 0x10B)
            countField = 92; // PE32
        else if (u16(magic) == 0x20B)
            countField = 108; // PE32+
        else
            return false;
        // The 4-byte count is followed by 8-byte directory slots, and the resource slot is the
        // third. For PE32 that gives 92 + 4 + 16 = 112, so the optional header must be at least
        // 120 bytes long.
        const quint32 resourceDirField = countField + 4 + 2 * 8;
        if (optionalSize < resourceDirField + 8)
            return false;
        char count[4];
        char dir[8];
        // A count below 3 means the image declares no resource slot, even if bytes happen to lie
        // there.
        if (!read(optionalOffset + countField, count, 4) || u32(count) < 3
            || !read(optionalOffset + resourceDirField, dir, 8))
            return false;
        m_resourceRva = u32(dir);
        if (m_resourceRva == 0 || u32(dir + 4) == 0)
            return false;

        // The section table starts where the optional header ends by its declared size, which may
        // be larger than the fields read here.
        const quint64 sectionTable = optionalOffset + optionalSize;
        for (quint32 i = 0; i < sectionCount; ++i) {
            char s[40];
            if (!read(sectionTable + quint64(i) * 40, s, sizeof s))
                return false;
            m_sections[i] = {u32(s + 12), u32(s + 8), u32(s + 16), u32(s + 20)};
        }
        // Set only after every section was read; until then readRva() finds no section and fails.
        m_sectionCount = sectionCount;
        return true;
    }

    // Reads len bytes at an RVA; they must lie in one section's file data.
    bool readRva(quint64 rva, char *dst, quint32 len)
    {
        for (quint32 i = 0; i < m_sectionCount; ++i) {
            const Section &s = m_sections[i];
            if (rva < s.virtualAddress)
                continue;
            const quint64 inSection = rva - s.virtualAddress;
            // The sum is 64-bit, so it cannot wrap. With rawSize 512, a read of 16 bytes at 500
            // would end at 516 and this section is passed over.
            if (inSection + len > s.rawSize)
                continue;
            return read(quint64(s.rawOffset) + inSection, dst, len);
        }
        return false;
    }

    bool readDirectory(quint32 dirOffset, quint32 &named, quint32 &ids)
    {
        char d[16];
        if (!readRva(quint64(m_resourceRva) + dirOffset, d, sizeof d))
            return false;
        named = u16(d + 12);
        ids = u16(d + 14);
        // Both counts come from 16-bit fields, so their sum cannot overflow before it is compared.
        return named + ids <= kMaxDirectoryEntries;
    }

    bool readEntry(quint32 dirOffset, quint32 index, quint32 &name, Entry &entry)
    {
        char e[8];
        // Entries of 8 bytes follow the 16-byte directory header, so index 2 starts 32 bytes into
        // the directory.
        if (!readRva(quint64(m_resourceRva) + dirOffset + 16 + quint64(index) * 8, e, sizeof e))
            return false;
        name = u32(e);
        const quint32 target = u32(e + 4);
        // The top bit marks a subdirectory and the other 31 bits are the offset: 0x80000030 is a
        // directory at 0x30.
        entry.isDirectory = (target & 0x80000000u) != 0;
        entry.offset = target & 0x7FFFFFFFu;
        return true;
    }

    // The entry with the numeric id RT_VERSION in the root directory.
    Entry versionTypeEntry()
    {
        constexpr quint32 dirOffset = 0;
        quint32 named = 0;
        quint32 ids = 0;
        if (!readDirectory(dirOffset, named, ids))
            return {};
        // Named entries come before numeric ones in a directory. With 1 named and 3 numeric
        // entries, indexes 1 to 3 are searched.
        for (quint32 i = named; i < named + ids; ++i) {
            quint32 name = 0;
            Entry entry;
            if (!readEntry(dirOffset, i, name, entry))
                return {};
            if (name == kRtVersion)
                return entry;
        }
        return {};
    }

    Entry firstEntry(quint32 dirOffset)
    {
        quint32 named = 0;
        quint32 ids = 0;
        // An empty directory is refused here, since reading entry 0 would take whatever bytes
        // follow the header.
        if (!readDirectory(dirOffset, named, ids) || named + ids == 0)
            return {};
        quint32 name = 0;
        Entry entry;
        if (!readEntry(dirOffset, 0, name, entry))
            return {};
        return entry;
    }

    // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO", padding to 4 bytes and
    // then VS_FIXEDFILEINFO (52 bytes).
    std::optional<PeVersionReader::FileVersion> readVersionData(quint32 dataEntryOffset)
    {
        char d[8];
        if (!readRva(quint64(m_resourceRva) + dataEntryOffset, d, sizeof d))
            return std::nullopt;
        // Unlike the directory offsets, this address is relative to the image, so it goes to
        // readRva() without m_resourceRva added.
        const quint32 dataRva = u32(d);
        const quint32 dataSize = u32(d + 4);
        // Three 16-bit fields take 6 bytes and the key with its terminator 32; 38 is padded to 40.
        // With the fixed block, 92 bytes are needed.
        constexpr quint32 kFixedOffset = 40;
        constexpr quint32 kFixedSize = 52;
        constexpr quint32 kNeeded = kFixedOffset + kFixedSize;
        if (dataSize < kNeeded)
            return std::nullopt;
        char v[kNeeded];
        if (!readRva(dataRva, v, kNeeded))
            return std::nullopt;
        static const char16_t key[] = u"VS_VERSION_INFO";
        // Sixteen units are the 15 characters and the terminating zero, so a longer key with the
        // same start does not match.
        for (int i = 0; i < 16; ++i) {
            if (u16(v + 6 + 2 * i) != quint16(key[i]))
                return std::nullopt;
        }
        if (u16(v) < kNeeded || u16(v + 2) < kFixedSize)
            return std::nullopt;
        const char *fixed = v + kFixedOffset;
        if (u32(fixed) != kFixedInfoSignature)
            return std::nullopt;
        // Each word holds two parts, the more significant in its upper half: ms 0x00090006 gives 9
        // and 6.
        const quint32 ms = u32(fixed + 8);
        const quint32 ls = u32(fixed + 12);
        return PeVersionReader::FileVersion{quint16(ms >> 16), quint16(ms), quint16(ls >> 16), quint16(ls)};
    }

    ReadAt m_read;
    quint32 m_resourceRva = 0;
    Section m_sections[kMaxSections];
    quint32 m_sectionCount = 0;
};

} // namespace

std::optional<PeVersionReader::FileVersion> PeVersionReader::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const quint64 size = quint64(file.size());
    PeImage image([&file, size](quint64 offset, char *dst, qint64 len) {
        // Testing offset first keeps size - offset from wrapping below zero. With size 100 and
        // offset 90, 16 bytes are refused because only 10 remain.
        if (offset > size || quint64(len) > size - offset || !file.seek(qint64(offset)))
            return false;
        return file.read(dst, len) == len;
    });
    return image.fileVersion();
}

std::optional<PeVersionReader::FileVersion> PeVersionReader::readImage(QByteArrayView bytes)
{
    const quint64 size = quint64(bytes.size());
    PeImage image([bytes, size](quint64 offset, char *dst, qint64 len) {
        // memcpy checks nothing itself, so this test alone keeps the copy within the view.
        if (offset > size || quint64(len) > size - offset)
            return false;
        std::memcpy(dst, bytes.data() + offset, size_t(len));
        return true;
    });
    return image.fileVersion();
}
