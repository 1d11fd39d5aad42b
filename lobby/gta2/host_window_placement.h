#pragma once

#include <optional>

class LobbySettingsStore;

// Where the create-game window opens and how big, in twips, as the display key remembers it.
struct HostWindowPlacement {
    static constexpr int kMaximised = 2;
    static constexpr int kDefaultHeight = 6500; // below kMinHeight the stored height is not used
    static constexpr int kMinHeight = 1000;
    // The window's design width, which shows every control, the status box included. Below kMinWidth
    // the stored width is not used: the status box would be cut (a width of 7000 was once stored by
    // default).
    static constexpr int kDefaultWidth = 11850;
    static constexpr int kMinWidth = 8600;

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
