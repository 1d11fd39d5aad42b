#pragma once

#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private IRC network on loopback for one test executable: InspIRCd with
// Anope's NickServ (and optionally ngIRCd as a second server), started by
// irc-network/start-irc-network.sh and stopped again by the destructor.
// A watcher also stops it if the test process dies without cleaning up.
//
// What the network offers:
// - channel "#gta2lb" exists from the start with key "plinkus" (wrong key: 475);
// - NickServ: "NICKSERV REGISTER pw e@mail" registers at once, GHOST works;
// - operator: "OPER testoper testoper-pw", then SAMODE (e.g. +b for 474),
//   SAKICK, KILL, and "DIE die-pw" to shut the server down;
// - port(): ordinary flood limits (after a burst of about ten commands the
//   server takes about one per second); fastPort(): no throttling;
// - each client registration takes about a second (the server's own timer);
// - new clients get user mode +x (cloaked host) like on public networks;
// - TLS ports with a good, an expired, a wrongly named and an unknown issuer's certificate, and SASL
//   PLAIN through NickServ's accounts (CAP LS shows "sasl").
//
// Typical use: a member started in initTestCase with
//     QVERIFY2(m_network.start(), qPrintable(m_network.errorString()));
class TestIrcNetwork
{
public:
    struct Options
    {
        bool withNgircd = false; // also start ngIRCd (no services) on ngircdPort()
        QString workDir;         // empty: a temporary directory, removed afterwards
        int timeoutMs = 90000;   // for the whole start-up
    };

    TestIrcNetwork();
    ~TestIrcNetwork();
    TestIrcNetwork(const TestIrcNetwork &) = delete;
    TestIrcNetwork &operator=(const TestIrcNetwork &) = delete;

    // Starts the network and waits until NickServ answers. False with
    // errorString() set (the script's output and the daemons' logs) on failure.
    bool start();
    bool start(const Options &options);

    // Stops all daemons and waits for them; safe to call twice.
    void stop();

    // Terminates InspIRCd only: every client link closes (services lose
    // their uplink). restartIrcd() brings it back on the same ports and
    // waits until NickServ answers again (services relink within ~2 s).
    bool stopIrcd();
    bool restartIrcd();

    bool isRunning() const;
    QString errorString() const;
    QString workDir() const;

    quint16 port() const;       // ordinary client port
    quint16 fastPort() const;   // client port without flood throttling
    quint16 ngircdPort() const; // 0 unless started with withNgircd
    // TLS client ports, one for each certificate the network's TLS listeners show; the good one is
    // made out for localhost and 127.0.0.1 by the test authority, whose certificate is in
    // testAuthorityFile(). sha256() is the certificate's digest as "AB:CD:…" (Good and UnknownIssuer).
    enum class Certificate { Good, Expired, WrongName, UnknownIssuer };
    quint16 tlsPort(Certificate certificate) const;
    QString testAuthorityFile() const;
    QString sha256(Certificate certificate) const;
    qint64 ircdPid() const;
    qint64 servicesPid() const;
    qint64 ngircdPid() const;

    static QString channelName() { return QStringLiteral("#gta2lb"); }
    static QString channelKey() { return QStringLiteral("plinkus"); }
    static QString operName() { return QStringLiteral("testoper"); }
    static QString operPassword() { return QStringLiteral("testoper-pw"); }
    static QString diePassword() { return QStringLiteral("die-pw"); }

    // Folder with the scripts and config templates: $LOBBY_IRC_NETWORK_DIR,
    // else the source tree's tests/support/irc-network.
    static QString scriptDir();

private:
    bool runScript(const QString &script, const QStringList &arguments, int timeoutMs);
    bool readEnvFile();
    void clear();

    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_workDir;
    QString m_error;
    bool m_running = false;
    quint16 m_port = 0;
    quint16 m_fastPort = 0;
    quint16 m_ngircdPort = 0;
    qint64 m_ircdPid = 0;
    qint64 m_servicesPid = 0;
    qint64 m_ngircdPid = 0;
    QHash<QString, QString> m_values; // everything network.env says
};
