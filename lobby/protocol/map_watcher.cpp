#include "map_watcher.h"

#include "gta2/gta2_install.h"
#include "gta2/gta2_map_order.h"
#include "gta2/gta2_network_settings.h"
#include "gta2/map_paths.h"
#include "irc/irc_session.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"
#include "settings/registry_values.h"

#include <QPointer>

MapWatcher::MapWatcher(LobbyProtocol &protocol, IrcSession &session, LobbySettingsStore &settings, const Gta2Install &gta2, MapLister &maps,
                       ChatSink &chat, QObject *parent)
    : QObject(parent)
    , m_protocol(protocol)
    , m_session(session)
    , m_settings(settings)
    , m_gta2(gta2)
    , m_maps(maps)
    , m_chat(chat)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &MapWatcher::onWatchTick);
}

// GTA2 numbers its maps in its own listing order; a map that cannot be read, a number beyond the list
// or a name that may not become a path skips the announcement until the number changes again.
void MapWatcher::onWatchTick()
{
    if (m_session.userStatus() != QLatin1String("hosting") || m_reading)
        return;
    // GTA2's registry may answer later (under Wine): the next tick waits for this one's answer.
    m_reading = true;
    RegistryValues(m_settings.registry())
        .readLater(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), QStringLiteral("map_index"),
                   [this, guard = QPointer<MapWatcher>(this)](const QVariant &stored) {
                       if (!guard)
                           return;
                       m_reading = false;
                       if (stored.isValid())
                           onMapIndexRead(qint16(stored.toUInt()));
                   });
}

void MapWatcher::onMapIndexRead(int index)
{
    if (index == m_protocol.hostedGame().lastMapIndex)
        return;
    m_protocol.setLastMapIndex(index);
    try {
        MapPaths paths(m_gta2.folder(), m_maps, m_chat);
        const QList<Gta2MapOrder::Entry> entries = Gta2MapOrder(paths).entries();
        if (entries.size() < 2 || index < 0 || index >= entries.size() || entries.at(index).refused)
            return;
        m_protocol.changeHostedMap(entries.at(index).description, entries.at(index).fileName);
    } catch (const std::exception &) {
        // A map GTA2 lists but the lobby cannot read: this change is not announced.
    }
}
