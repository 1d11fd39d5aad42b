#pragma once

// Under Wine a window re-parented into another process is never drawn, so the banner takes another
// form there; Wine is told by ntdll's wine_get_version.
class WineCheck {
public:
    static bool running();
};
