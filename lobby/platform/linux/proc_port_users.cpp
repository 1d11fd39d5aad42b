#include "platform/linux/proc_port_users.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <unistd.h>

namespace {

struct Socket {
    quint16 port = 0;
    bool tcp = true;
};

// Tables are read whole but bounded: a busy server lists thousands of sockets, not millions.
constexpr qint64 kMaxTableBytes = 64 * 1024 * 1024;

// "   0: 00000000:0BB8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  0 12345 1 ..."
// The local address ends in ":PORT" in hex, the fourth field is the state, the tenth the inode.
// Sockets without an inode belong to no process (TIME_WAIT and orphans): the kernel frees their port
// within a minute by itself, so no one is to be told about them. Every other socket holds its port: on
// Linux even a socket that connect() bound by itself keeps a later bind() of that port from
// succeeding, SO_REUSEADDR or not.
void readTable(const QString &path, bool tcp, const QSet<quint16> &ports, QHash<quint64, Socket> &sockets)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // /proc gives no size: read until the end.
    QByteArray table;
    while (table.size() < kMaxTableBytes) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        table += chunk;
    }
    const QList<QByteArray> lines = table.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 10)
            continue;
        const QByteArray &local = fields[1];
        const qsizetype colon = local.lastIndexOf(':');
        bool portOk = false;
        bool inodeOk = false;
        const uint port = colon > 0 ? local.mid(colon + 1).toUInt(&portOk, 16) : 0;
        const quint64 inode = fields[9].toULongLong(&inodeOk);
        if (!portOk || port > 0xffff || !inodeOk || inode == 0 || !ports.contains(quint16(port)))
            continue;
        sockets.insert(inode, {quint16(port), tcp});
    }
}

// "socket:[12345]" → 12345; 0 for any other handle.
quint64 socketInode(const QByteArray &linkPath)
{
    char target[64];
    const ssize_t length = ::readlink(linkPath.constData(), target, sizeof(target) - 1);
    if (length <= 0)
        return 0;
    const QByteArray text(target, length);
    if (!text.startsWith("socket:[") || !text.endsWith(']'))
        return 0;
    bool ok = false;
    const quint64 inode = text.mid(8, text.size() - 9).toULongLong(&ok);
    return ok ? inode : 0;
}

QString processName(const QString &processFolder)
{
    QFile comm(processFolder + QStringLiteral("/comm"));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.read(64)).trimmed();
}

} // namespace

QList<PortUser> ProcPortUsers::find(const QList<quint16> &ports, const QString &procRoot)
{
    const QSet<quint16> wanted(ports.cbegin(), ports.cend());
    QHash<quint64, Socket> sockets; // by inode
    readTable(procRoot + QStringLiteral("/net/tcp"), true, wanted, sockets);
    readTable(procRoot + QStringLiteral("/net/tcp6"), true, wanted, sockets);
    readTable(procRoot + QStringLiteral("/net/udp"), false, wanted, sockets);
    readTable(procRoot + QStringLiteral("/net/udp6"), false, wanted, sockets);
    if (sockets.isEmpty())
        return {};

    QList<PortUser> users;
    QSet<quint64> owned;
    const auto addUser = [&users](const PortUser &user) {
        if (!users.contains(user))
            users.append(user);
    };
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid || pid <= 0)
            continue;
        // A process may end between the listing and these reads, and another user's handles cannot be
        // read: either lists no handles.
        const QString folder = proc.filePath(entry);
        const QDir handles(folder + QStringLiteral("/fd"));
        QString name;
        bool named = false;
        for (const QString &handle : handles.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const quint64 inode = socketInode(QFile::encodeName(handles.filePath(handle)));
            const auto socket = sockets.constFind(inode);
            if (inode == 0 || socket == sockets.cend())
                continue;
            if (!named) {
                name = processName(folder);
                named = true;
            }
            owned.insert(inode);
            addUser({socket->port, socket->tcp, pid, name});
        }
    }
    for (auto socket = sockets.cbegin(); socket != sockets.cend(); ++socket) {
        if (!owned.contains(socket.key()))
            addUser({socket->port, socket->tcp, 0, QString()});
    }
    return users;
}
