/*
 * Sorts the users of GTA2's ports by holder and words one problem line for each foreign one, or a
 * single ok line when there is none. portFindings() goes over the list twice: first to learn which
 * sockets gta2.exe holds, then to group the rest under the text holderName() gives. portsText()
 * shortens each group's ports. gta2Ports() only names the ports; the caller looks up who uses
 * them.
 */
#include "port_findings.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {

const QString kSubject = QStringLiteral("Ports");

bool isGta2(const PortUser &user)
{
    return user.program.compare(QLatin1String("gta2.exe"), Qt::CaseInsensitive) == 0;
}

// portFindings() groups by this text, so two processes of one program get a line each, while
// nameless entries without a process number share one.
QString holderName(const PortUser &user)
{
    const QString program = user.program.isEmpty() ? QStringLiteral("a program the lobby may not look at") : user.program;
    return user.pid > 0 ? QStringLiteral("%1 (process %2)").arg(program).arg(user.pid) : program;
}

// "47624/TCP, 2300-2302/UDP": runs of neighbouring ports shown as one.
QString portsText(QList<PortUser> users)
{
    // TCP first, then rising ports: the loop below finds runs only among neighbours.
    std::sort(users.begin(), users.end(), [](const PortUser &a, const PortUser &b) {
        return a.tcp != b.tcp ? a.tcp : a.port < b.port;
    });
    QStringList parts;
    for (qsizetype i = 0; i < users.size();) {
        qsizetype last = i;
        // "+ 1" joins the next port and "<=" also a repeated one: UDP 2300, 2300, 2301, 2304
        // becomes "2300-2301/UDP, 2304/UDP".
        while (last + 1 < users.size() && users[last + 1].tcp == users[i].tcp && users[last + 1].port <= users[last].port + 1)
            ++last;
        const QString protocol = users[i].tcp ? QStringLiteral("TCP") : QStringLiteral("UDP");
        parts << (last == i || users[last].port == users[i].port
                      ? QStringLiteral("%1/%2").arg(users[i].port).arg(protocol)
                      : QStringLiteral("%1-%2/%3").arg(users[i].port).arg(users[last].port).arg(protocol));
        i = last + 1;
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QList<quint16> gta2Ports()
{
    QList<quint16> ports{47624};
    for (quint16 port = 2300; port <= 2400; ++port)
        ports << port;
    return ports;
}

SetupCheckLines portFindings(const QList<PortUser> &users)
{
    // One line per program, in the order they were met, with the ports it holds.
    // Under Wine, the wineserver holds GTA2's sockets along with it.
    QSet<QPair<quint16, bool>> gta2Holds;
    // A pass of its own, because the wineserver's entry may come before gta2.exe's for the same
    // socket.
    for (const PortUser &user : users) {
        if (isGta2(user))
            gta2Holds.insert({user.port, user.tcp});
    }
    QList<QString> order;
    QMap<QString, QList<PortUser>> byHolder;
    for (const PortUser &user : users) {
        if (gta2Holds.contains({user.port, user.tcp}))
            continue;
        const QString holder = holderName(user);
        // The map sorts by name, so the order of meeting is kept separately.
        if (!byHolder.contains(holder))
            order << holder;
        byHolder[holder] << user;
    }
    SetupCheckLines lines;
    for (const QString &holder : std::as_const(order)) {
        lines << SetupCheckLine::problem(kSubject, QStringLiteral("%1 holds %2, which GTA2 needs.").arg(holder, portsText(byHolder[holder])),
                                         QStringLiteral("Close %1 before you host or join a game.").arg(holder));
    }
    if (lines.isEmpty()) {
        lines << SetupCheckLine::ok(kSubject, !gta2Holds.isEmpty() ? QStringLiteral("TCP and UDP 47624 and 2300-2400 are GTA2's own: it runs.")
                                                       : QStringLiteral("TCP and UDP 47624 and 2300-2400 are free."));
    }
    return lines;
}
