#include "platform/port_users.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <vector>

namespace {

// The table of one protocol and address family; empty when it cannot be read. The table may grow
// between the call that sizes it and the one that fills it: a few tries.
template<typename Read>
std::vector<char> readTable(Read read)
{
    std::vector<char> buffer;
    DWORD size = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD result = read(buffer.empty() ? nullptr : buffer.data(), &size);
        if (result == NO_ERROR)
            return buffer;
        if (result != ERROR_INSUFFICIENT_BUFFER)
            return {};
        buffer.assign(size + 1024, 0);
        size = DWORD(buffer.size());
    }
    return {};
}

std::vector<char> tcpTable(ULONG family)
{
    // Every owned TCP socket, not only listeners: a connection from one of the ports keeps another
    // program from binding it as well.
    return readTable([family](char *data, DWORD *size) {
        return GetExtendedTcpTable(data, size, FALSE, family, TCP_TABLE_OWNER_PID_ALL, 0);
    });
}

std::vector<char> udpTable(ULONG family)
{
    return readTable([family](char *data, DWORD *size) {
        return GetExtendedUdpTable(data, size, FALSE, family, UDP_TABLE_OWNER_PID, 0);
    });
}

// The port of a table row, which holds it in network order in its low 16 bits.
quint16 rowPort(DWORD port)
{
    return qFromBigEndian(quint16(port & 0xffff));
}

// The executable's file name, or empty when the process cannot be opened (the system's own, or
// another user's without the right to look).
QString programOf(DWORD pid)
{
    if (pid == 4)
        return QStringLiteral("System");
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 4];
    DWORD length = DWORD(std::size(path));
    QString name;
    if (QueryFullProcessImageNameW(process, 0, path, &length)) {
        const QString full = QString::fromWCharArray(path, int(length));
        name = full.mid(full.lastIndexOf(QLatin1Char('\\')) + 1);
    }
    CloseHandle(process);
    return name;
}

} // namespace

QList<PortUser> localPortUsers(const QList<quint16> &ports)
{
    const QSet<quint16> wanted(ports.cbegin(), ports.cend());
    QList<PortUser> users;
    QHash<DWORD, QString> names;
    const auto add = [&](DWORD port, bool tcp, DWORD pid) {
        const quint16 number = rowPort(port);
        // Pid 0 owns sockets in TIME_WAIT, which free their port by themselves within minutes.
        if (!wanted.contains(number) || pid == 0)
            return;
        if (!names.contains(pid))
            names.insert(pid, programOf(pid));
        const PortUser user{number, tcp, qint64(pid), names.value(pid)};
        if (!users.contains(user))
            users.append(user);
    };

    std::vector<char> table = tcpTable(AF_INET);
    if (!table.empty()) {
        const auto *rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID *>(table.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i) {
            if (rows->table[i].dwState != MIB_TCP_STATE_TIME_WAIT)
                add(rows->table[i].dwLocalPort, true, rows->table[i].dwOwningPid);
        }
    }
    table = tcpTable(AF_INET6);
    if (!table.empty()) {
        const auto *rows = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID *>(table.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i) {
            if (rows->table[i].dwState != MIB_TCP_STATE_TIME_WAIT)
                add(rows->table[i].dwLocalPort, true, rows->table[i].dwOwningPid);
        }
    }
    table = udpTable(AF_INET);
    if (!table.empty()) {
        const auto *rows = reinterpret_cast<const MIB_UDPTABLE_OWNER_PID *>(table.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i)
            add(rows->table[i].dwLocalPort, false, rows->table[i].dwOwningPid);
    }
    table = udpTable(AF_INET6);
    if (!table.empty()) {
        const auto *rows = reinterpret_cast<const MIB_UDP6TABLE_OWNER_PID *>(table.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i)
            add(rows->table[i].dwLocalPort, false, rows->table[i].dwOwningPid);
    }
    return users;
}
