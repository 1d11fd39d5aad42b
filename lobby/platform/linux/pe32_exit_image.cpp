#include "platform/linux/pe32_exit_image.h"

#include <QtEndian>

namespace {

// Windows' usual layout: headers in the first 0x200 bytes of the file, one code section at RVA 0x1000.
constexpr quint32 kFileAlignment = 0x200;
constexpr quint32 kSectionAlignment = 0x1000;
constexpr quint32 kPeOffset = 0x40;
constexpr quint32 kCodeRva = 0x1000;
constexpr quint32 kImageBase = 0x400000;
constexpr quint16 kOptionalHeaderSize = 224; // PE32 with all 16 data directories

class Writer {
public:
    explicit Writer(QByteArray &image) : m_image(image) {}
    void at(quint32 offset) { m_offset = offset; }
    void u8(quint8 value) { m_image[m_offset++] = char(value); }
    void u16(quint16 value)
    {
        qToLittleEndian(value, m_image.data() + m_offset);
        m_offset += 2;
    }
    void u32(quint32 value)
    {
        qToLittleEndian(value, m_image.data() + m_offset);
        m_offset += 4;
    }
    void bytes(const char *data, quint32 size)
    {
        for (quint32 i = 0; i < size; ++i)
            u8(quint8(data[i]));
    }
    quint32 offset() const { return m_offset; }

private:
    QByteArray &m_image;
    quint32 m_offset = 0;
};

} // namespace

QByteArray Pe32ExitImage::bytes(quint8 exitCode)
{
    QByteArray image(int(2 * kFileAlignment), '\0');
    Writer w(image);
    w.bytes("MZ", 2);
    w.at(0x3c);
    w.u32(kPeOffset);

    w.at(kPeOffset);
    w.bytes("PE\0\0", 4);
    w.u16(0x014c);              // i386
    w.u16(1);                   // sections
    w.u32(0);                   // time stamp
    w.u32(0);                   // symbol table
    w.u32(0);                   // symbols
    w.u16(kOptionalHeaderSize);
    w.u16(0x030f);              // executable, 32-bit machine; no relocations, line numbers, symbols or debug data

    const quint32 optionalHeader = w.offset();
    w.u16(0x010b);              // PE32
    w.u8(1);                    // linker version
    w.u8(0);
    w.u32(kFileAlignment);      // size of code
    w.u32(0);                   // initialized data
    w.u32(0);                   // uninitialized data
    w.u32(kCodeRva);            // entry point
    w.u32(kCodeRva);            // base of code
    w.u32(2 * kSectionAlignment); // base of data
    w.u32(kImageBase);
    w.u32(kSectionAlignment);
    w.u32(kFileAlignment);
    w.u16(4);                   // operating system version 4.0
    w.u16(0);
    w.u16(0);                   // image version
    w.u16(0);
    w.u16(4);                   // subsystem version 4.0
    w.u16(0);
    w.u32(0);                   // Win32 version value
    w.u32(2 * kSectionAlignment); // size of image
    w.u32(kFileAlignment);      // size of headers
    w.u32(0);                   // checksum: not checked for programs
    w.u16(3);                   // console subsystem: no window
    w.u16(0);                   // DLL characteristics
    w.u32(0x100000);            // stack reserve
    w.u32(0x1000);              // stack commit
    w.u32(0x100000);            // heap reserve
    w.u32(0x1000);              // heap commit
    w.u32(0);                   // loader flags
    w.u32(16);                  // data directories, all empty
    w.at(optionalHeader + kOptionalHeaderSize);

    w.bytes(".text\0\0\0", 8);
    w.u32(kSectionAlignment);   // virtual size
    w.u32(kCodeRva);
    w.u32(kFileAlignment);      // size of raw data
    w.u32(kFileAlignment);      // pointer to raw data
    w.u32(0);                   // relocations
    w.u32(0);                   // line numbers
    w.u16(0);
    w.u16(0);
    w.u32(0x60000020);          // code, executable, readable

    // mov eax, exitCode; ret — the loader ends the process with what the entry point returns.
    w.at(kFileAlignment);
    w.u8(0xb8);
    w.u32(exitCode);
    w.u8(0xc3);
    return image;
}
