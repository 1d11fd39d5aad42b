#pragma once

#include <optional>

class LobbySettingsStore;

// Where the create-game window opens and how big, in twips, as the display key remembers it.
struct HostWindowPlacement {
    static constexpr int kMaximised = 2;
    static constexpr int kDefaultHeight = 6500; // below kMinHeight the stored height is not used
    static constexpr int kMinHeight = 1000;
    static constexpr int kDefaultWidth = 7000;  // below kMinWidth the stored width is not used
    static constexpr int kMinWidth = 6195;

    int state = 0; // 0 normal, 1 minimised, 2 maximised
    int height = kDefaultHeight;
    int width = kDefaultWidth;
    std::optional<int> left; // none stored: the window system places it
    std::optional<int> top;

    bool maximised() const { return state == kMaximised; }

    // The stored placement, with the defaults where a size is missing or too small. A maximised
    // window opens maximised; its size and place are the ones it restores to.
    static HostWindowPlacement load(LobbySettingsStore &settings);
    // Stores the state, and the size and place unless maximised (a maximised window keeps the normal
    // size stored before).
    void store(LobbySettingsStore &settings) const;
};
