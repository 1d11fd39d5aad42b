#pragma once

// Whether the main window is in front, minimised or hidden in the tray. The UI keeps it current; the
// alerts read it to decide whether to flash.
class WindowState {
public:
    bool isActive() const { return m_active; }
    void setActive(bool on) { m_active = on; }
    bool isMinimized() const { return m_minimized; }
    void setMinimized(bool on) { m_minimized = on; }
    // False while the window is in the tray.
    bool isVisible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }

private:
    bool m_active = false;
    bool m_minimized = false;
    bool m_visible = true;
};
