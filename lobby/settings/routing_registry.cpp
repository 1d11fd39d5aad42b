/*
 * Picks one of two backends for each call and forwards the call unchanged. route() makes the
 * choice through isLobbyKey(), so a key is read, written and deleted in the same store.
 */
#include "routing_registry.h"

#include "settings/null_registry.h"
#include "settings/registry_hive.h"

// `lobbyKeys` must not be null, as route() dereferences it; a null `otherKeys` is replaced by a
// NullRegistry.
RoutingRegistry::RoutingRegistry(std::unique_ptr<RegistryBackend> lobbyKeys, std::unique_ptr<RegistryBackend> otherKeys)
    : m_lobbyKeys(std::move(lobbyKeys))
    , m_otherKeys(otherKeys ? std::move(otherKeys) : std::make_unique<NullRegistry>())
{
}

bool RoutingRegistry::isLobbyKey(RegRoot root, const QString &keyPath)
{
    if (root != RegRoot::CurrentUser)
        return false;
    static const QString lobbyKey = RegistryHive::folded(QStringLiteral("software\\anywhere lobby"));
    // Normalized and folded as RegistryHive does it, so both agree on which spellings name one
    // key.
    const QString path = RegistryHive::folded(RegistryHive::normalizedPath(keyPath));
    // The added backslash keeps a sibling such as "software\anywhere lobby 2" out.
    return path == lobbyKey || path.startsWith(lobbyKey + QLatin1Char('\\'));
}

RegistryBackend &RoutingRegistry::route(RegRoot root, const QString &keyPath)
{
    return isLobbyKey(root, keyPath) ? *m_lobbyKeys : *m_otherKeys;
}

std::optional<RegValue> RoutingRegistry::read(RegRoot root, const QString &keyPath, const QString &name)
{
    return route(root, keyPath).read(root, keyPath, name);
}

void RoutingRegistry::readLater(RegRoot root, const QString &keyPath, const QString &name, std::function<void(std::optional<RegValue>)> done)
{
    // Forwarded as well, so the chosen store decides when `done` runs.
    route(root, keyPath).readLater(root, keyPath, name, std::move(done));
}

bool RoutingRegistry::write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value)
{
    return route(root, keyPath).write(root, keyPath, name, value);
}

RegistryBackend::DeleteResult RoutingRegistry::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    return route(root, keyPath).remove(root, keyPath, name);
}
