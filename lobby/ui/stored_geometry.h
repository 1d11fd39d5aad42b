#pragma once

#include "settings/setting_keys.h"

#include <QString>
#include <functional>
#include <optional>

// The main window's geometry as the display key holds it (twips), with the values that may not be
// applied already dropped: Top, Left and Width outside -20000..50000, Height outside 1000..50000,
// anything empty or not a number, and a WindowState other than 0 (normal) or 2 (maximized).
struct StoredGeometry {
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> width;
    std::optional<int> height;
    std::optional<int> windowState;
    bool windowStateMissing = false; // the caller stores "2" for it

    static StoredGeometry read(const std::function<QString(Setting setting)> &storedText);
};
