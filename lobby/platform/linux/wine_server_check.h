#pragma once

#include <QString>

// Whether a wineserver runs for a prefix. While one runs, the prefix's registry files may lag behind
// the registry it holds (it saves them when it ends); while none does, the files are the registry.
class WineServerCheck {
public:
    // A wineserver keeps its prefix's folder open for as long as it runs: one of this user's processes
    // named "wineserver..." with an open handle on the folder. `procRoot` is /proc but for tests.
    static bool runsFor(const QString &prefix, const QString &procRoot = QStringLiteral("/proc"));
};
