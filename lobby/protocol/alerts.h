#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AlertSoundPlayer;
class ChatSink;
class CountryTable;
class IrcSession;
class LobbySettingsStore;
class WindowState;

// The alert service: sounds and tray flashing for the events the user asked to be told about. Callers
// only report the event; every condition lives here.
class Alerts : public QObject {
    Q_OBJECT

public:
    // `player` plays the sounds (the lobby's: the alert sound module, loaded on the first sound).
    Alerts(LobbySettingsStore &settings, const IrcSession &session, const WindowState &window, const CountryTable &countries,
           ChatSink &chat, AlertSoundPlayer &player);
    ~Alerts() override;

    void alertGameAnnounced(const QString &nick, const QString &code);
    void alertPlayerLocated(const QString &nick, const QString &code);
    void alertJoinAttempt();
    void alertHostPing(const QString &ping);
    void alertChatMessage(const QString &text);
    void alertPrivateMessage();

    void playAlertSound(const QString &path);
    // Sets the tray tip and asks the tray to flash its icon.
    void startFlashing(const QString &tip);
    void stopFlashing();

    // The tray tip: the caption at start-up, then the text of the last alert that set it (63 characters at most).
    QString trayTip() const { return m_trayTip; }
    void setTrayTip(const QString &tip);
    bool flashing() const { return m_flashing; }

    // Muted: sounds are off while GTA2 runs as a guest and the user asked for that.
    bool muted() const;

    // The platform's default beep for sounds that cannot be played; the UI provides it.
    void setBeep(std::function<void()> beep);

signals:
    void flashingRequested();
    void flashingStopped();
    void trayTipChanged(const QString &tip);

private:
    QString locationText(const QString &location) const;

    LobbySettingsStore &m_settings;
    const IrcSession &m_session;
    const WindowState &m_window;
    const CountryTable &m_countries;
    ChatSink &m_chat;
    AlertSoundPlayer &m_player;
    QString m_trayTip;
    bool m_flashing = false;
};
