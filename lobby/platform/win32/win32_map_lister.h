#pragma once

#include "platform/map_lister.h"

// GTA2's map order on Windows: the same FindFirstFile search GTA2 runs, through the code the Linux
// lobby's helper runs under Wine.
class Win32MapLister : public MapLister {
public:
    std::optional<QStringList> listMaps(const QString &folder) override;
};
