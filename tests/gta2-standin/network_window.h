#pragma once

#include "dplay_enum_responder.h"

#include <windows.h>

#include <string>
#include <vector>

// GTA2's network window as far as the lobby and the add-on use it: a top-level dialog with the
// numbered controls of the real one, the map combo (1026) filled from data\*.mmp and saved as
// "map_index" when the selection changes, the player's registry settings read at start and a create
// button (1002, Alt+C) after which the window answers DirectPlay session enumeration.
class NetworkWindow {
public:
    NetworkWindow(std::wstring title, std::uint16_t enumPort) : m_title(std::move(title)), m_enumPort(enumPort) {}

    // Shows the window until it is closed; the exit code of the stand-in.
    int run(HINSTANCE instance);

private:
    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void readSettings();
    void fillMaps();
    void mapSelected();
    void createPressed();
    void close();

    std::wstring m_title;
    std::uint16_t m_enumPort;
    HWND m_window = nullptr;
    std::vector<std::wstring> m_maps;
    int m_createPresses = 0;
    DplayEnumResponder m_responder{&NetworkWindow::report};

    static void report(const std::string &key, const std::string &value);
};
