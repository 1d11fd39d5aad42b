#pragma once

#include <windows.h>

// The new layout of GTA2's network window: its frame size and place, its dialog frame and client
// edge removed, and every known control (by identifier) moved to its new rectangle.
class ControlLayout {
public:
    struct Place {
        int id, left, top, width, height;
    };

    static constexpr int kWidth = 814;
    static constexpr int kClientHeight = 440;

    // Moves the window and the controls of process `processId`; controls of other ids stay put.
    static void apply(HWND window, DWORD processId);
    static const Place *placeOf(int id);

private:
    static void moveWindow(HWND window);
    static void clearFrameStyles(HWND window);
    static void moveControls(HWND window, DWORD processId);
    static void redraw(HWND window);
};
