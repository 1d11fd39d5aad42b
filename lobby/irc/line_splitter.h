#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// Cuts the received byte stream into lines: a line feed ends a line, carriage returns are dropped
// wherever they occur, and a line longer than IRC allows is dropped whole. Costs time linear in the
// bytes fed, whatever their shape.
class LineSplitter {
public:
    // What IRC needs: 512 bytes for the message and 8 KiB for its tags.
    static constexpr qsizetype kMaxLineBytes = 512 + 8192;

    enum class Next { Continue, Stop };
    using LineHandler = std::function<Next(const QByteArray &line)>;

    // Feeds `bytes`: `onLine` runs for each complete line and may stop the feed after its line;
    // `onOverlong` runs once for each line dropped for its length. Returns how many bytes were taken;
    // all of them unless a handler stopped. A line's start may come in one feed and its end in another.
    qsizetype feed(QByteArrayView bytes, const LineHandler &onLine, const std::function<void()> &onOverlong);
    // Forgets a started line (a new connection).
    void reset();

private:
    QByteArray m_partial;
    bool m_discarding = false;
};
