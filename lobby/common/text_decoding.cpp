/*
 * Decodes bytes of unknown encoding: pure ASCII takes a short cut, then UTF-8 is tried, and one
 * invalid sequence sends the whole text to Windows-1252.
 */
#include "text_decoding.h"

#include <QStringDecoder>
#include <algorithm>

namespace {

// Windows-1252 at 0x80..0x9F; 0 where the code page assigns nothing.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // 0x80 becomes 0x20AC, the euro sign; 0x81 has a 0 in the table and stays 0x81, as codes
        // outside 0x80..0x9F do.
        const char16_t mapped = code >= 0x80 && code < 0xA0 ? kHighControls[code - 0x80] : 0;
        *out++ = QChar(mapped ? mapped : char16_t(code));
    }
    return text;
}

} // namespace

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Stateless makes a sequence cut off at the end an error; otherwise the decoder would hold it
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(bytes);
}
