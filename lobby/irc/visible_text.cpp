/*
 * Makes a chat line displayable in one pass: control characters are replaced, and direction
 * characters are copied while the ones still open are counted. The counts decide which closing
 * characters are added at the end. A line that opens no direction change gets no wrapping.
 */
#include "visible_text.h"

namespace {

constexpr char16_t kLeftToRightIsolate = 0x2066;
constexpr char16_t kPopDirectionalIsolate = 0x2069;
constexpr char16_t kPopDirectionalFormatting = 0x202C;
constexpr char16_t kReplacement = 0xFFFD;

bool opensEmbedding(char16_t c)
{
    return c == 0x202A || c == 0x202B || c == 0x202D || c == 0x202E; // LRE, RLE, LRO, RLO
}

bool opensIsolate(char16_t c)
{
    return c == 0x2066 || c == 0x2067 || c == 0x2068; // LRI, RLI, FSI
}

} // namespace

QString visibleText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    int embeddings = 0;
    int isolates = 0;
    // Stays set once an opener was seen, so a line that closes all its own pairs is isolated as
    // well.
    bool directional = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\t') {
            shown += qc;
        } else if (c == u'\r' || c == u'\n' || c == 0x0B) {
            shown += u' ';
        } else if (c < 0x20) {
            // Escape, 0x1B, becomes U+241B. Tab and the line ends must be tested earlier, or they
            // would turn into pictures here.
            shown += QChar(char16_t(0x2400 + c)); // the Control Pictures: NUL as "␀" and so on
        } else if (c == 0x7F) {
            shown += QChar(char16_t(0x2421)); // "␡"
        } else if (c >= 0x80 && c < 0xA0) {
            shown += QChar(kReplacement);
        } else {
            if (opensEmbedding(c)) {
                ++embeddings;
                directional = true;
            } else if (opensIsolate(c)) {
                ++isolates;
                directional = true;
            } else if (c == kPopDirectionalFormatting) {
                if (embeddings == 0)
                    continue; // nothing of the line's to close: it would close the line's own isolate
                --embeddings;
            } else if (c == kPopDirectionalIsolate) {
                // An unmatched one would end the isolate put around the whole line.
                if (isolates == 0)
                    continue;
                --isolates;
            }
            shown += qc;
        }
    }
    if (!directional)
        return shown;
    // One open override and one open isolate give LRI, the text, PDF, PDI and a last PDI for the
    // outer isolate.
    return QChar(kLeftToRightIsolate) + shown + QString(embeddings, QChar(kPopDirectionalFormatting))
           + QString(isolates, QChar(kPopDirectionalIsolate)) + QChar(kPopDirectionalIsolate);
}
