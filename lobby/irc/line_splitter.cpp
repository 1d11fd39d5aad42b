/*
 * Searches each chunk for line feeds and gathers the text between them in m_partial, which carries
 * an unfinished line over to the next feed. m_discarding carries over as well, so the rest of an
 * overlong line is skipped even when it arrives in later feeds.
 */
#include "line_splitter.h"

#include <cstring>

namespace {

// Appends `bytes` without their carriage returns.
void appendWithoutCr(QByteArray &line, QByteArrayView bytes)
{
    qsizetype from = 0;
    while (from < bytes.size()) {
        const void *cr = std::memchr(bytes.data() + from, '\r', size_t(bytes.size() - from));
        const qsizetype end = cr ? static_cast<const char *>(cr) - bytes.data() : bytes.size();
        line.append(bytes.sliced(from, end - from));
        from = end + 1;
    }
}

} // namespace

qsizetype LineSplitter::feed(QByteArrayView bytes, const LineHandler &onLine, const std::function<void()> &onOverlong)
{
    qsizetype from = 0;
    while (from < bytes.size()) {
        const void *lf = std::memchr(bytes.data() + from, '\n', size_t(bytes.size() - from));
        const qsizetype end = lf ? static_cast<const char *>(lf) - bytes.data() : bytes.size();
        if (!m_discarding) {
            appendWithoutCr(m_partial, bytes.sliced(from, end - from));
            // Carriage returns are already gone here and do not count: 8704 bytes pass, 8705 are
            // dropped.
            if (m_partial.size() > kMaxLineBytes) {
                m_partial.clear();
                m_partial.squeeze();
                m_discarding = true;
                onOverlong();
            }
        }
        if (!lf)
            return bytes.size();
        from = end + 1;
        if (m_discarding) {
            m_discarding = false;
            continue;
        }
        // Emptied before the handler runs, so a stop leaves nothing of this line to the next feed.
        const QByteArray line = m_partial;
        m_partial.clear();
        if (onLine(line) == Next::Stop)
            return from;
    }
    return bytes.size();
}

void LineSplitter::reset()
{
    m_partial.clear();
    m_discarding = false;
}
