#pragma once

#include <QObject>
#include <QTimer>

class Alerts;
class ChatSink;
class QSystemTrayIcon;
class QWidget;
class WindowState;

// The notification-area icon: File > Send to tray hides the main window behind it, a left click on it
// brings the window back. While an alert asks for it the icon blanks for a moment twice a second; its
// tip is the alerts' tray tip. A desktop without a tray gets a minimised window instead, said once.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    TrayIcon(QWidget &window, Alerts &alerts, WindowState &state, ChatSink &chat, QObject *parent = nullptr);
    ~TrayIcon() override;

    void sendToTray();
    void restore();
    bool inTray() const { return m_inTray; }
    // Null until the first send to tray on a desktop with a tray.
    QSystemTrayIcon *icon() const { return m_icon; }
    bool isFlashing() const { return m_flash.isActive(); }

private:
    void showIcon();
    void flashOnce();
    void showNormalIcon();

    QWidget &m_window;
    Alerts &m_alerts;
    WindowState &m_state;
    ChatSink &m_chat;
    QSystemTrayIcon *m_icon = nullptr;
    // Puts the icon back every 30 seconds while in the tray, should the desktop's panel have lost it.
    QTimer m_keepShown;
    QTimer m_flash;
    bool m_inTray = false;
    bool m_toldNoTray = false;
};
