#pragma once

#include <QRect>

class QScreen;

// Where a window's frame goes so that all of it lies in the screen's free area: no larger than the
// area, and moved in from any edge it crosses. A placement stored on a larger screen, or by a version
// whose windows were smaller, still opens where the player can reach it.
QRect keptOnScreen(const QRect &frame, const QRect &available);
// The same on `screen` (unchanged without one).
QRect keptOnScreen(const QRect &frame, const QScreen *screen);
