// Which local ports sockets hold and which process holds them: real sockets of this test, found through
// the system's tables, and a made-up /proc with lines and processes that cannot be read.
#include "platform/linux/proc_port_users.h"
#include "platform/port_users.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <tuple>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Checks the lookup from local ports to the processes holding them in two ways. realSockets opens
// sockets in this process and expects localPortUsers to name this very process, or nobody once the
// socket is closed. madeUpProc writes a small /proc tree into a temporary folder and points
// ProcPortUsers::find at it, which allows malformed lines and unreadable processes to be tried.
// Both compare whole lists, so an extra entry fails as surely as a missing one, and print the list
// found on failure.
QString ownProgramName()
{
    QFile comm(QStringLiteral("/proc/self/comm"));
    return comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
}

// Puts the result in a fixed order, so the comparison does not depend on the order in which find()
// comes across sockets. On the same port UDP comes before TCP, since false sorts before true.
QList<PortUser> sorted(QList<PortUser> users)
{
    std::sort(users.begin(), users.end(), [](const PortUser &a, const PortUser &b) {
        return std::tie(a.port, a.tcp, a.pid) < std::tie(b.port, b.tcp, b.pid);
    });
    return users;
}

QString describe(const QList<PortUser> &users)
{
    QStringList lines;
    for (const PortUser &user : users)
        lines << u"%1/%2 pid %3 \"%4\""_s.arg(user.port).arg(user.tcp ? "tcp"_L1 : "udp"_L1).arg(user.pid).arg(user.program);
    return lines.join(QStringLiteral(", "));
}

} // namespace

class TestPortUsers : public QObject {
    Q_OBJECT

private slots:
    void realSockets_data();
    void realSockets();
    void madeUpProc_data();
    void madeUpProc();
};

// What the test does with the port before asking who holds it; Nobody means it was bound and then
// released.
enum class Holder { TcpListener, TcpConnectedFrom, Udp, Nobody };
Q_DECLARE_METATYPE(Holder)

void TestPortUsers::realSockets_data()
{
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<QString>("address");
    const QString v4 = QStringLiteral("127.0.0.1");
    const QString v6 = QStringLiteral("::1");
    QTest::newRow("tcp listener") << Holder::TcpListener << v4;
    QTest::newRow("tcp listener on any address, ipv6") << Holder::TcpListener << QStringLiteral("::");
    // A connection from the port keeps GTA2 from binding it as much as a listener does.
    QTest::newRow("tcp connected from the port") << Holder::TcpConnectedFrom << v4;
    QTest::newRow("udp") << Holder::Udp << v4;
    QTest::newRow("udp ipv6") << Holder::Udp << v6;
    QTest::newRow("nobody") << Holder::Nobody << v4;
}

void TestPortUsers::realSockets()
{
    QFETCH(Holder, holder);
    QFETCH(QString, address);
    const QHostAddress host(address);
    // The sockets live at function scope because they must still be open when localPortUsers runs;
    // declared inside the switch, they would already be closed.
    QTcpServer server;
    QTcpSocket tcp;
    QUdpSocket udp;
    QTcpServer peer;
    // Declared after peer and so destroyed before it. The accepted socket is a child of peer,
    // which would otherwise delete it first and leave this pointer to delete it again.
    std::unique_ptr<QTcpSocket> accepted;
    quint16 port = 0;
    bool bound = false;
    switch (holder) {
    case Holder::TcpListener:
        bound = server.listen(host);
        port = server.serverPort();
        break;
    case Holder::TcpConnectedFrom:
        QVERIFY(peer.listen(host));
        // Binding without a port lets the system choose a free one, and doing so before connecting
        // fixes the port that is asked about. The peer listens on a different port, so neither it
        // nor the accepted socket belongs in the result.
        bound = tcp.bind(host);
        port = tcp.localPort();
        tcp.connectToHost(host, peer.serverPort());
        QVERIFY(tcp.waitForConnected(5000));
        // The client can be connected before the server object has noticed; waiting here runs the
        // event loop until it has.
        QTRY_VERIFY(peer.hasPendingConnections());
        accepted.reset(peer.nextPendingConnection());
        break;
    case Holder::Udp:
    case Holder::Nobody:
        bound = udp.bind(host);
        port = udp.localPort();
        // The port is read before closing, as a closed socket no longer reports one.
        if (holder == Holder::Nobody)
            udp.close();
        break;
    }
    // Only a failed IPv6 bind is skipped; a failed IPv4 bind goes on to fail the check below.
    if (!bound && host.protocol() == QAbstractSocket::IPv6Protocol)
        QSKIP("no IPv6 here");
    QVERIFY(bound && port != 0);

    const QList<PortUser> users = localPortUsers({port});
    QList<PortUser> expected;
    if (holder != Holder::Nobody)
        expected << PortUser{port, holder != Holder::Udp, QCoreApplication::applicationPid(), ownProgramName()};
    QVERIFY2(users == expected, qPrintable(describe(users)));
}

// A /proc tree: files with their contents, and the socket handles of processes ("pid/fd/n" → inode).
using Files = QMap<QString, QByteArray>;
using Handles = QMap<QString, quint64>;

void TestPortUsers::madeUpProc_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<Handles>("handles");
    QTest::addColumn<QList<PortUser>>("expected");

    const QByteArray header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    // Port 2300 (08FC) listening, 2301 (08FD) in TIME_WAIT without an inode, 2302 on IPv6, and lines
    // that are cut short, not hex, or out of range.
    const QByteArray tcp = header
                           + "   0: 00000000:08FC 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  0 555 1 0 100 0 0 10 0\n"
                             "   1: 0100007F:08FD 0100007F:9C40 06 00000000:00000000 03:00000C4F 00000000     0  0 0 3 0\n"
                             "   2: 00000000:08FC\n"
                             "   3: 00000000:ZZZZ 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  0 556 1\n"
                             "   4: 00000000:108FC 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  0 557 1\n"
                             "   5: 0000000008FC 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000  0 558 1\n"
                             "\x01\xff garbage \n\n";
    const QByteArray tcp6 = header
                            + "   0: 00000000000000000000000000000000:08FE 00000000000000000000000000000000:0000 0A 00000000:00000000 "
                              "00:00000000 00000000  1000 0 600 1\n";
    // Inode 555 leads from port 2300 to process 100, and 600 from 2302 to process 101. Handle 999
    // is in no table and adds nothing. Process 101 also holds 556, 557 and 558, the inodes of the
    // malformed lines, so accepting one of those would add an entry: 108FC cut to 16 bits, for
    // example, would become 08FC, port 2300 again.
    QTest::newRow("garbage around good lines")
        << Files{{u"net/tcp"_s, tcp}, {u"net/tcp6"_s, tcp6}, {u"100/comm"_s, "gta2.exe\n"}, {u"101/comm"_s, "dplaysvr.exe\n"}}
        << Handles{{u"100/fd/3"_s, 555}, {u"100/fd/4"_s, 999}, {u"101/fd/7"_s, 600}, {u"101/fd/8"_s, 556}, {u"101/fd/9"_s, 557}, {u"101/fd/10"_s, 558}}
        << QList<PortUser>{{2300, true, 100, u"gta2.exe"_s}, {2302, true, 101, u"dplaysvr.exe"_s}};

    // 47624 (BA08) on UDP. The process with its handles in a file instead of a folder stands for one
    // whose handles cannot be read: the socket is reported without a process. The udp6 and tcp tables
    // are missing altogether.
    const QByteArray udp = header + "  12: 00000000:BA08 00000000:0000 07 00000000:00000000 00:00000000 00000000  1001  0 777 2 0\n";
    // Inode 777 matches no handle, hence pid 0 and an empty program. Process 301 holds inode 12,
    // the same number as the line's slot "12:", so taking the wrong column for the inode would
    // wrongly name 301.
    QTest::newRow("process that cannot be read")
        << Files{{u"net/udp"_s, udp}, {u"300/fd"_s, "not a folder"}, {u"300/comm"_s, "other\n"}, {u"self/comm"_s, "x\n"}}
        << Handles{{u"301/fd/0"_s, 12}}
        << QList<PortUser>{{47624, false, 0, QString()}};
}

void TestPortUsers::madeUpProc()
{
    QFETCH(Files, files);
    QFETCH(Handles, handles);
    QFETCH(QList<PortUser>, expected);
    QTemporaryDir proc;
    QVERIFY(proc.isValid());
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        QVERIFY(QDir().mkpath(QFileInfo(proc.filePath(file.key())).path()));
        // Goes out of scope at the end of each pass, which closes the file and flushes its content
        // before find() reads the tree.
        QFile out(proc.filePath(file.key()));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file.value());
    }
    for (auto handle = handles.cbegin(); handle != handles.cend(); ++handle) {
        const QString path = proc.filePath(handle.key());
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // The form in which Linux shows a socket in a process's fd folder, such as socket:[555].
        // The link points at nothing that exists, so its text has to be read rather than followed.
        const QByteArray target = "socket:[" + QByteArray::number(handle.value()) + ']';
        QCOMPARE(::symlink(target.constData(), QFile::encodeName(path).constData()), 0);
    }
    // Port 2303 is in no table and 2301 has inode 0; both are asked for and must stay out of the
    // result.
    const QList<PortUser> users = sorted(ProcPortUsers::find({2300, 2301, 2302, 2303, 47624}, proc.path()));
    QVERIFY2(users == expected, qPrintable(describe(users)));
}

QTEST_GUILESS_MAIN(TestPortUsers)
#include "tst_port_users.moc"
