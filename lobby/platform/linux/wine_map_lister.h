#pragma once

#include "platform/map_lister.h"

#include <memory>

class WineHelperClient;

// GTA2's map order under Wine: Wine's FindFirstFile does not return the Linux folder's own order (it
// sorts names without regard to case), so lobby-wine-helper.exe runs GTA2's search inside the prefix.
class WineMapLister : public MapLister {
public:
    explicit WineMapLister(std::shared_ptr<WineHelperClient> helper);

    std::optional<QStringList> listMaps(const QString &folder) override;

private:
    std::shared_ptr<WineHelperClient> m_helper;
};
