/*
 * Fits a window frame into a screen's free area by first cutting its size and then shifting it.
 */
#include "on_screen.h"

#include <QScreen>

#include <algorithm>

QRect keptOnScreen(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    QRect kept(frame.topLeft(), frame.size().boundedTo(available.size()));
    // The size cut above keeps std::clamp's upper bound from falling below its lower one.
    kept.moveLeft(std::clamp(kept.left(), available.left(), available.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), available.top(), available.bottom() + 1 - kept.height()));
    return kept;
}

QRect keptOnScreen(const QRect &frame, const QScreen *screen)
{
    return screen ? keptOnScreen(frame, screen->availableGeometry()) : frame;
}
