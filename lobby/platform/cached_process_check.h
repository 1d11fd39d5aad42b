#pragma once

#include "platform/process_check.h"

#include <QElapsedTimer>
#include <QHash>
#include <functional>

// Answers "is this program running" from the last real look within `maxAgeMs`. Looking costs a scan
// of every process (on Linux, /proc), and a burst of game announcements from other players would ask
// once per announcement; a second-old answer is as good for them.
class CachedProcessCheck : public ProcessCheck {
public:
    // `now` gives milliseconds on a steady clock; tests drive it.
    CachedProcessCheck(ProcessCheck &inner, qint64 maxAgeMs, std::function<qint64()> now = {});

    bool isRunning(const QString &exeName) override;

private:
    struct Answer {
        bool running = false;
        qint64 at = 0;
    };

    ProcessCheck &m_inner;
    qint64 m_maxAgeMs;
    std::function<qint64()> m_now;
    QElapsedTimer m_clock;
    QHash<QString, Answer> m_answers; // by lower-case executable name
};
