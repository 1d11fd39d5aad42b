#pragma once

#include <QString>

// "1hr 02mins 05secs" (style 2), "1:02:05" (style 1), "1h 02m 05s" (any other style).
QString durationText(qint64 seconds, int style);
