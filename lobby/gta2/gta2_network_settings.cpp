#include "gta2_network_settings.h"

#include "common/lobby_error.h"
#include "settings/c_registry.h"

#include <QtEndian>

namespace {

constexpr int kOverflowError = 6;

QByteArray guid(const char *hexInMemoryOrder)
{
    return QByteArray::fromHex(hexInMemoryOrder);
}

QByteArray number32(quint32 value)
{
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
    blob += number32(4) + number32(quint32(total));
    blob += guid("c016d907afe0cf119c4e00a0c905425e"); // DPAID_ServiceProvider
    blob += number32(16) + tcpipProtocol();
    blob += guid("a03232e6bf9dd0119cc100a0c905425e"); // DPAID_INetW
    blob += number32(quint32(text.size())) + text;
    return blob;
}

void Gta2NetworkSettings::write(const Inputs &inputs)
{
    cRegistry registry(m_registry);
    const auto set = [&](int step, RegRoot root, const QString &key, const QString &name, RegType type, const QVariant &value) {
        m_step = step;
        registry.ClassKey = root;
        registry.SectionKey = key;
        registry.ValueKey = name;
        registry.ValueType = type;
        registry.setValue(value);
    };
    // "If absent" also covers a value that reads as empty.
    const auto setIfAbsent = [&](int step, const QString &name, RegType type, const QVariant &value) {
        m_step = step;
        registry.ClassKey = RegRoot::LocalMachine;
        registry.SectionKey = networkKey();
        registry.ValueKey = name;
        const QVariant stored = registry.Value();
        const bool empty = !stored.isValid() || (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
            || (stored.typeId() == QMetaType::QByteArray && stored.toByteArray().isEmpty());
        if (empty)
            set(step, RegRoot::LocalMachine, networkKey(), name, type, value);
    };
    const QString programKey = QStringLiteral("SOFTWARE\\Anywhere Lobby");
    if (!inputs.gta2Folder.isEmpty())
        set(1, RegRoot::CurrentUser, programKey, QStringLiteral("GTA2folder"), RegType::Sz, inputs.gta2Folder);
    set(2, RegRoot::CurrentUser, programKey, QStringLiteral("LBfolder"), RegType::Sz, inputs.lobbyFolder);
    set(3, RegRoot::CurrentUser, programKey, QStringLiteral("Country"), RegType::Sz, inputs.countryCode.right(2));
    set(4, RegRoot::CurrentUser, QStringLiteral("Control Panel\\Accessibility\\StickyKeys"), QStringLiteral("Flags"), RegType::Sz,
        QStringLiteral("26"));
    setIfAbsent(5, QStringLiteral("game_time_limit"), RegType::Dword, 0);
    setIfAbsent(6, QStringLiteral("f_limit"), RegType::Dword, 10);
    setIfAbsent(7, QStringLiteral("protocol_selected"), RegType::Dword, 0);
    const QByteArray address = addressBytes(inputs.joinAddress);
    set(8, RegRoot::LocalMachine, networkKey(), QStringLiteral("TCPIPAddrStringd"), RegType::Binary, address);
    set(9, RegRoot::LocalMachine, networkKey(), QStringLiteral("TCPIPAddrStrings"), RegType::Dword, int(address.size()));
    m_step = 10;
    const QByteArray blob = connectionBlob(inputs.joinAddress);
    set(10, RegRoot::LocalMachine, networkKey(), QStringLiteral("UseConnectiond"), RegType::Binary, blob);
    set(11, RegRoot::LocalMachine, networkKey(), QStringLiteral("UseConnections"), RegType::Dword, int(blob.size()));
    setIfAbsent(12, QStringLiteral("UseProtocold"), RegType::Binary, tcpipProtocol());
    setIfAbsent(13, QStringLiteral("UseProtocols"), RegType::Dword, 16);
    set(14, RegRoot::LocalMachine, networkKey(), QStringLiteral("PlayerName"), RegType::Sz, inputs.playerName);
}
