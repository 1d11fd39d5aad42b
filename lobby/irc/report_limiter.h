#pragma once

#include <QHash>
#include <QString>
#include <functional>

// Error reports to the collector bot, at most one of each kind a minute: a peer whose messages make
// the lobby fail must not make it flood the server with reports. The kind is the report's text before
// its first colon; the next report of a kind says how many were held back since the last.
class ReportLimiter {
public:
    static constexpr qint64 kWindowMs = 60000;
    // Kinds remembered at most; reports of further kinds share one.
    static constexpr int kMaxKinds = 64;

    using Clock = std::function<qint64()>; // milliseconds from any fixed start

    explicit ReportLimiter(Clock clock);

    // The text to send for `report`, or a null string while its kind was reported less than a minute ago.
    QString admit(const QString &report);

private:
    struct Kind {
        qint64 reportedAt = 0;
        int heldBack = 0;
    };

    Clock m_clock;
    QHash<QString, Kind> m_kinds;
};
