/*
 * Hides the main window behind a notification-area icon and brings it back, keeping the
 * WindowState in step with both moves. The alerts drive the icon by signals: they start and stop
 * the flash timer and change the tip. The icon object is made on the first send to the tray and
 * afterwards only hidden and shown, so code that can run earlier tests it for null.
 */
#include "tray_icon.h"

#include "common/chat_sink.h"
#include "common/window_state.h"
#include "protocol/alerts.h"
#include "ui/app_icon.h"

#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

constexpr int kKeepShownMs = 30000;
constexpr int kFlashMs = 500;
// Must stay below kFlashMs, so that the picture is back before the next blanking: blank for 50 ms,
// shown for 450.
constexpr int kBlankMs = 50;

// The flashing's second picture: nothing to see.
QIcon blankIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

} // namespace

TrayIcon::TrayIcon(QWidget &window, Alerts &alerts, WindowState &state, ChatSink &chat, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_alerts(alerts)
    , m_state(state)
    , m_chat(chat)
{
    m_keepShown.setInterval(kKeepShownMs);
    connect(&m_keepShown, &QTimer::timeout, this, &TrayIcon::showIcon);
    m_flash.setInterval(kFlashMs);
    connect(&m_flash, &QTimer::timeout, this, &TrayIcon::flashOnce);
    connect(&m_alerts, &Alerts::flashingRequested, this, [this] { m_flash.start(); });
    connect(&m_alerts, &Alerts::flashingStopped, this, [this] {
        // The picture is put back at once, as the timer may stop while the icon is blank.
        m_flash.stop();
        showNormalIcon();
    });
    connect(&m_alerts, &Alerts::trayTipChanged, this, [this](const QString &tip) {
        if (m_icon)
            m_icon->setToolTip(tip);
    });
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::sendToTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!m_toldNoTray) {
            m_chat.show(ChatColour::Black, QStringLiteral("This desktop shows no tray icons: the lobby is minimised instead."));
            m_toldNoTray = true;
        }
        m_window.showMinimized();
        return;
    }
    m_alerts.stopFlashing();
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(appIcon(), this);
        m_icon->setObjectName(QStringLiteral("Picture1"));
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                restore();
        });
    }
    showIcon();
    m_keepShown.start();
    m_window.hide();
    m_state.setVisible(false);
    m_inTray = true;
}

void TrayIcon::restore()
{
    m_alerts.stopFlashing();
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
    m_state.setVisible(true);
    m_inTray = false;
    // A further tick would show the icon again after it is hidden below.
    m_keepShown.stop();
    if (m_icon)
        m_icon->hide();
}

// Needs the icon to exist: sendToTray makes it before calling this and before starting the timer
// that repeats the call.
void TrayIcon::showIcon()
{
    // The tip is the caption until an alert gives it its own text.
    const QString tip = m_alerts.trayTip();
    m_icon->setToolTip(tip.isEmpty() ? m_window.windowTitle().left(63) : tip);
    m_icon->show();
}

void TrayIcon::flashOnce()
{
    // An alert can start the flashing before the first send to the tray.
    if (!m_icon)
        return;
    m_icon->setIcon(blankIcon());
    QTimer::singleShot(kBlankMs, this, &TrayIcon::showNormalIcon);
}

void TrayIcon::showNormalIcon()
{
    if (m_icon)
        m_icon->setIcon(appIcon());
}
