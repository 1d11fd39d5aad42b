#pragma once

#include "platform/registry_backend.h"

#include <QByteArray>
#include <QString>

// What GTA2's network window starts with: the player's name and a TCP/IP connection aimed at one
// address. Also stores the lobby's folder, GTA2's folder and the country, which go along with it.
class Gta2NetworkSettings {
public:
    struct Inputs {
        QString joinAddress;  // "127.0.0.1" hosting, the host's address joining, empty: search the local network
        QString gta2Folder;   // stored only when not empty
        QString lobbyFolder;
        QString countryCode;
        QString playerName;
    };

    static QString networkKey() { return QStringLiteral("software\\dma design ltd\\gta2\\network"); }

    explicit Gta2NetworkSettings(RegistryBackend &registry) : m_registry(registry) {}

    // Writes every value in order; throws LobbyError at the first failure, raised on the line of the
    // value that failed.
    void write(const Inputs &inputs);

    // The address as GTA2 keeps it: UTF-16LE with a 16-bit zero.
    static QByteArray addressBytes(const QString &address);
    // The DirectPlay address of a TCP/IP connection to `address`; throws LobbyError when its total size
    // no longer fits the one byte GTA2's settings allow (an address of more than 86 characters).
    static QByteArray connectionBlob(const QString &address);
    // The 16 bytes of DPSPGUID_TCPIP.
    static QByteArray tcpipProtocol();

private:
    RegistryBackend &m_registry;
};
