/*
 * Admits a report when its kind has no entry or one at least a minute old, and otherwise only
 * counts it there for the next admitted report to mention.
 */
#include "report_limiter.h"

namespace {

constexpr qsizetype kMaxKindLength = 64;

QString kindOf(const QString &report)
{
    const qsizetype colon = report.indexOf(QLatin1Char(':'));
    return (colon < 0 ? report : report.left(colon)).left(kMaxKindLength);
}

} // namespace

ReportLimiter::ReportLimiter(Clock clock)
    : m_clock(std::move(clock))
{
}

QString ReportLimiter::admit(const QString &report)
{
    QString kind = kindOf(report);
    // With 64 kinds known, a new one falls to the shared null key, so the table holds 65 entries
    // at most.
    if (!m_kinds.contains(kind) && m_kinds.size() >= kMaxKinds)
        kind = QString();
    const qint64 now = m_clock();
    auto known = m_kinds.find(kind);
    if (known != m_kinds.end() && now - known->reportedAt < kWindowMs) {
        ++known->heldBack;
        return {};
    }
    const int heldBack = known == m_kinds.end() ? 0 : known->heldBack;
    m_kinds.insert(kind, {now, 0});
    if (heldBack == 0)
        return report;
    return report + QStringLiteral(" (") + QString::number(heldBack) + QStringLiteral(" more since the last report)");
}
