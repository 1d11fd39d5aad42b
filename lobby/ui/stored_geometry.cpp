/*
 * Reads the window's stored geometry through a lookup the caller passes in, leaving a number unset
 * when it can't be used, so that one bad value doesn't spoil the others.
 */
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

StoredGeometry StoredGeometry::read(const std::function<QString(Setting setting)> &storedText)
{
    StoredGeometry g;
    g.top = numberBetween(storedText(Setting::Top), -20000, 50000);
    g.left = numberBetween(storedText(Setting::Left), -20000, 50000);
    g.width = numberBetween(storedText(Setting::Width), -20000, 50000);
    g.height = numberBetween(storedText(Setting::Height), 1000, 50000);
    const QString state = storedText(Setting::WindowState);
    g.windowStateMissing = state.isEmpty();
    if (g.windowStateMissing) {
        g.windowState = 2;
    } else {
        // A stored 1 is in range but stays unset, as does text that is no number: an empty
        // optional equals neither 0 nor 2.
        const auto value = numberBetween(state, 0, 2);
        if (value == 0 || value == 2)
            g.windowState = value;
    }
    return g;
}
