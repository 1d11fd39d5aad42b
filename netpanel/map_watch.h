#pragma once

#include "banner.h"
#include "map_addon.h"
#include "map_catalogue.h"

#include <windows.h>

#include <string>

// Watches which map GTA2's network window shows (the guest's map text 1054, else the host's map
// combo 1026) and acts once per change: swaps the map's files in or GTA2's own back, and writes the
// map into the banner.
class MapWatch {
public:
    MapWatch(std::wstring dataFolder, Banner &banner, MapAddon &addon)
        : m_data(std::move(dataFolder)), m_banner(banner), m_addon(addon) {}

    // One tick; Blocked when the add-on has to give up (see MapAddon).
    MapAddon::Result tick(HWND networkWindow);

private:
    enum class Page { Host, Join };
    static std::wstring controlText(HWND control);
    static std::wstring selectedItem(HWND combo);
    std::wstring description(HWND networkWindow);

    std::wstring m_data;
    Banner &m_banner;
    MapAddon &m_addon;
    std::wstring m_last = L"NONE";
    Page m_page = Page::Join;
    MapCatalogue::Addon m_values;
};
