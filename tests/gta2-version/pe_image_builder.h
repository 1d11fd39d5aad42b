#pragma once

#include <QByteArray>
#include <QtGlobal>

// A minimal PE32+ image holding one version resource at fixed offsets, so that tests can damage any
// one structure on purpose. The resource section sits at file offset 0x200, RVA 0x1000.
class PeImageBuilder {
public:
    static constexpr int kLfanew = 0x3C;
    static constexpr int kPeSignature = 0x40;
    static constexpr int kSectionCount = 0x46;
    static constexpr int kOptionalSize = 0x54;
    static constexpr int kOptional = 0x58;
    static constexpr int kDirectoryCount = kOptional + 108;
    static constexpr int kResourceDirectory = kOptional + 112 + 2 * 8;
    static constexpr int kSectionTable = kOptional + 240;
    static constexpr int kSectionRawSize = kSectionTable + 16;
    static constexpr int kResources = 0x200;
    static constexpr quint32 kResourceRva = 0x1000;
    static constexpr int kTypeDirectory = kResources;
    static constexpr int kNameDirectory = kResources + 0x18;
    static constexpr int kLanguageDirectory = kResources + 0x30;
    static constexpr int kDataEntry = kResources + 0x48;
    static constexpr int kVersionInfo = kResources + 0x58;
    static constexpr int kFixedInfo = kVersionInfo + 40;
    static constexpr int kImageEnd = kFixedInfo + 52;
    static constexpr int kFileSize = 0x400;

    static QByteArray build(quint16 major, quint16 minor, quint16 build, quint16 revision);
    // The same resources in a 32-bit (PE32) image, whose optional header is 16 bytes shorter.
    static QByteArray build32(quint16 major, quint16 minor, quint16 build, quint16 revision);

    static void put16(QByteArray &image, int offset, quint16 value);
    static void put32(QByteArray &image, int offset, quint32 value);
};
