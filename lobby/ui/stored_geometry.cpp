#include "stored_geometry.h"

namespace {

std::optional<int> numberBetween(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

StoredGeometry StoredGeometry::read(const std::function<QString(const QString &name)> &displayText)
{
    StoredGeometry g;
    g.top = numberBetween(displayText(QStringLiteral("Top")), -20000, 50000);
    g.left = numberBetween(displayText(QStringLiteral("Left")), -20000, 50000);
    g.width = numberBetween(displayText(QStringLiteral("Width")), -20000, 50000);
    g.height = numberBetween(displayText(QStringLiteral("Height")), 1000, 50000);
    const QString state = displayText(QStringLiteral("WindowState"));
    g.windowStateMissing = state.isEmpty();
    if (g.windowStateMissing) {
        g.windowState = 2;
    } else {
        const auto value = numberBetween(state, 0, 2);
        if (value == 0 || value == 2)
            g.windowState = value;
    }
    return g;
}
