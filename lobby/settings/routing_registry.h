/*
 * Declares a backend made of two others, chosen per call by root and key path. The object owns
 * both stores, and callers can work through the common RegistryBackend interface or ask for one
 * store directly.
 */
#pragma once

#include "platform/registry_backend.h"

#include <memory>

// Sends the lobby's own keys (HKEY_CURRENT_USER "SOFTWARE\\Anywhere Lobby" and below) to one store and
// every other key (GTA2's, Windows') to another.
class RoutingRegistry : public RegistryBackend {
public:
    RoutingRegistry(std::unique_ptr<RegistryBackend> lobbyKeys, std::unique_ptr<RegistryBackend> otherKeys);

    // Ignores case and surplus backslashes; a key under another root does not count.
    static bool isLobbyKey(RegRoot root, const QString &keyPath);

    // The reference lives as long as this object, and calls on it skip the routing.
    RegistryBackend &lobbyKeys() { return *m_lobbyKeys; }
    RegistryBackend &otherKeys() { return *m_otherKeys; }

    std::optional<RegValue> read(RegRoot root, const QString &keyPath, const QString &name) override;
    bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override;
    DeleteResult remove(RegRoot root, const QString &keyPath, const QString &name) override;
    void readLater(RegRoot root, const QString &keyPath, const QString &name, std::function<void(std::optional<RegValue>)> done) override;

private:
    RegistryBackend &route(RegRoot root, const QString &keyPath);

    std::unique_ptr<RegistryBackend> m_lobbyKeys;
    std::unique_ptr<RegistryBackend> m_otherKeys;
};
