/*
 * Builds the binary values that describe a TCP/IP connection and writes them, with the player's
 * name and the lobby's own settings, through RegistryValues. connectionBlob() is put together from
 * addressBytes(), number32() and guid(), and write() stores each binary value beside its length.
 * Some values are overwritten each time, others only filled in when absent. An exception ends
 * write() at once, and nothing here takes back the values already written.
 */
#include "gta2_network_settings.h"
#include "common/source_line.h"

#include "common/lobby_error.h"
#include "settings/registry_values.h"
#include "settings/setting_keys.h"

#include <QtEndian>

namespace {

constexpr int kOverflowError = 6;

// Takes the bytes as they lie in memory, not as a GUID is printed: the first three groups are
// little-endian, so 36E95EE0 is given as e05ee936.
QByteArray guid(const char *hexInMemoryOrder)
{
    return QByteArray::fromHex(hexInMemoryOrder);
}

QByteArray number32(quint32 value)
{
    // The byte order is fixed whatever the processor: 16 becomes 10 00 00 00.
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

QByteArray Gta2NetworkSettings::tcpipProtocol()
{
    // {36E95EE0-8577-11CF-960C-0080C7534E82}
    return guid("e05ee9367785cf11960c0080c7534e82");
}

QByteArray Gta2NetworkSettings::addressBytes(const QString &address)
{
    QByteArray bytes;
    for (QChar c : address) {
        // Low byte first: "1" (U+0031) becomes 31 00.
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes + QByteArray(2, '\0');
}

QByteArray Gta2NetworkSettings::connectionBlob(const QString &address)
{
    const QByteArray text = addressBytes(address);
    const qsizetype total = 80 + text.size();
    // GTA2 keeps the total size in one byte.
    if (total > 255)
        throw LobbyError(QStringLiteral("Overflow"), kOverflowError);
    QByteArray blob;
    blob += guid("60f518132c91d0119daa00a0c90a43cb"); // DPAID_TotalSize
    // The first number is the length of this chunk's data, the second the data itself: the size of
    // the whole blob, this chunk included.
    blob += number32(4) + number32(quint32(total));
    blob += guid("c016d907afe0cf119c4e00a0c905425e"); // DPAID_ServiceProvider
    blob += number32(16) + tcpipProtocol();
    blob += guid("a03232e6bf9dd0119cc100a0c905425e"); // DPAID_INetW
    blob += number32(quint32(text.size())) + text;
    return blob;
}

void Gta2NetworkSettings::write(const Inputs &inputs)
{
    RegistryValues registry(m_registry);
    // The helpers pass the caller's line on, so a refused write is raised on the line that asked for it.
    const auto setLobby = [&](Setting setting, const QString &value, SourceLine where = SourceLine::current()) {
        const SettingKey &key = settingKey(setting);
        registry.write(RegRoot::CurrentUser, key.keyPath(), key.storedName(), RegType::Sz, value, where);
    };
    // "If absent" also covers a value that reads as empty.
    const auto setIfAbsent = [&](const QString &name, RegType type, const QVariant &value,
                                 SourceLine where = SourceLine::current()) {
        const QVariant stored = registry.read(RegRoot::LocalMachine, networkKey(), name);
        const bool empty = !stored.isValid() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
            || (stored.typeId() == QMetaType::QByteArray && stored.toByteArray().isEmpty());
        // A stored value of another type counts as present even when it is 0, so a limit of 0 is
        // not replaced by the default.
        if (empty)
            registry.write(RegRoot::LocalMachine, networkKey(), name, type, value, where);
    };
    if (!inputs.gta2Folder.isEmpty())
        setLobby(Setting::Gta2Folder, inputs.gta2Folder);
    setLobby(Setting::LobbyFolder, inputs.lobbyFolder);
    setLobby(Setting::Country, inputs.countryCode.right(2));
    registry.write(RegRoot::CurrentUser, QStringLiteral("Control Panel\\Accessibility\\StickyKeys"), QStringLiteral("Flags"),
                   RegType::Sz, QStringLiteral("26"));
    setIfAbsent(QStringLiteral("game_time_limit"), RegType::Dword, 0);
    setIfAbsent(QStringLiteral("f_limit"), RegType::Dword, 10);
    setIfAbsent(QStringLiteral("protocol_selected"), RegType::Dword, 0);
    const QByteArray address = addressBytes(inputs.joinAddress);
    registry.write(RegRoot::LocalMachine, networkKey(), QStringLiteral("TCPIPAddrStringd"), RegType::Binary, address);
    registry.write(RegRoot::LocalMachine, networkKey(), QStringLiteral("TCPIPAddrStrings"), RegType::Dword, int(address.size()));
    // Built afresh from the same address as the two values above, so that both forms name the same
    // host.
    const QByteArray blob = connectionBlob(inputs.joinAddress);
    registry.write(RegRoot::LocalMachine, networkKey(), QStringLiteral("UseConnectiond"), RegType::Binary, blob);
    registry.write(RegRoot::LocalMachine, networkKey(), QStringLiteral("UseConnections"), RegType::Dword, int(blob.size()));
    setIfAbsent(QStringLiteral("UseProtocold"), RegType::Binary, tcpipProtocol());
    // The length of tcpipProtocol(), stored as a number beside it; the two must change together.
    setIfAbsent(QStringLiteral("UseProtocols"), RegType::Dword, 16);
    registry.write(RegRoot::LocalMachine, networkKey(), QStringLiteral("PlayerName"), RegType::Sz, inputs.playerName);
}
