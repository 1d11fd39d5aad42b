#pragma once

#include <QObject>
#include <QTimer>

class ChatSink;
class Gta2Install;
class IrcSession;
class LobbyProtocol;
class LobbySettingsStore;
class MapLister;

// While the user's game is announced, watches GTA2's "map_index": a host who picks another map in
// GTA2's network window has the game announced again, with that map, within one tick.
class MapWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int kTickMs = 5000;

    MapWatcher(LobbyProtocol &protocol, IrcSession &session, LobbySettingsStore &settings, const Gta2Install &gta2, MapLister &maps,
               ChatSink &chat, QObject *parent = nullptr);

    void start() { m_timer.start(); }
    void setTickInterval(int ms) { m_timer.setInterval(ms); }

    void onWatchTick();

private:
    void onMapIndexRead(int index);

    LobbyProtocol &m_protocol;
    IrcSession &m_session;
    LobbySettingsStore &m_settings;
    const Gta2Install &m_gta2;
    MapLister &m_maps;
    ChatSink &m_chat;
    QTimer m_timer;
    bool m_reading = false; // the last tick's read waits for GTA2's registry
};
