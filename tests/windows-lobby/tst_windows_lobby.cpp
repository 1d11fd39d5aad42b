// The Windows lobby under real Wine, as a Windows player meets it: the zip unzipped into a folder whose
// name holds a space, the program started from there. It signs in to the private IRC network with the
// NickServ password an earlier version left in the clear, keeps it protected by DPAPI in
// HKEY_CURRENT_USER "Software\Anywhere Lobby" from then on and reads it back on its next start; it
// shows a peer's game with its flag; and it hosts with GTA2's stand-in through its own Win32 code (no
// helper), so that a lobby on Linux sees the game once the stand-in answers the probe. Over TLS through
// Windows' own Schannel it takes a certificate the player trusts by its fingerprint and signs in to the
// account with SASL.
#include "irc_test_client.h"
#include "standin_record_file.h"
#include "wine_lobbies.h"

#include "protocol/games_list.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 90000;
const QString kNick = u"WinPlayer"_s;
const QString kPassword = u"win-pw-7"_s;
const QString kProgramKey = uR"(HKEY_CURRENT_USER\Software\Anywhere Lobby)"_s;
const QString kInstallFolder = u"drive_c/Anywhere Lobby test/"_s;

QRegularExpression re(const QString &pattern)
{
    return QRegularExpression(pattern);
}

// One run of the probe; its standard output goes to a file, read as it grows. It closes its main
// window once `quitFile` exists.
class WindowsRun {
public:
    WindowsRun(QProcess *process, QString quitFile) : m_process(process), m_quitFile(std::move(quitFile)) {}

    QStringList lines() const
    {
        QFile file(m_process->property("outputFile").toString());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The chat's lines as a player copies them: without the zero-width breaks that wrap long words.
        return QString::fromUtf8(file.readAll()).remove(u'\r').remove(QChar(0x200B)).split(u'\n', Qt::SkipEmptyParts);
    }
    bool hasLine(const QString &line) const { return lines().contains(line); }
    // The player closes the main window; the lobby stores its settings on the way out.
    bool close()
    {
        QFile(m_quitFile).open(QIODevice::WriteOnly);
        return m_process->state() == QProcess::NotRunning || m_process->waitForFinished(60000);
    }

private:
    QProcess *m_process;
    QString m_quitFile;
};

} // namespace

class WindowsLobbyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void startsFromTheZipAndSignsIn();
    void keepsItsSettingsInTheRegistry();
    void showsAPeersGameWithItsFlag();
    void hostsWithGta2();
    void signsInOverTls();

private:
    QString installFolder() const { return m_world.wine.root() + u"/prefix/"_s + kInstallFolder; }
    WindowsRun startProbe(const QStringList &probeOptions);
    QString waitForSignIn(IrcTestClient &watcher);

    WineLobbies m_world;
    std::unique_ptr<IrcTestClient> m_watcher;
    QString m_programFolder; // the unzipped folder
    int m_probeRuns = 0;
};

void WindowsLobbyTest::initTestCase()
{
    if (const QString missing = WineLobbies::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY2(QFile::exists(QStringLiteral(WINDOWS_ZIP)), WINDOWS_ZIP);
    QVERIFY2(QFile::exists(QStringLiteral(WINDOWS_PROBE)), WINDOWS_PROBE);
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));

    // The zip as a player unzips it, the probe beside the program so that it loads the zip's libraries.
    QVERIFY(QDir().mkpath(installFolder()));
    QProcess unzip;
    unzip.setWorkingDirectory(installFolder());
    unzip.start(u"cmake"_s, {u"-E"_s, u"tar"_s, u"xf"_s, QStringLiteral(WINDOWS_ZIP)});
    QVERIFY(unzip.waitForFinished(60000) && unzip.exitCode() == 0);
    const QStringList unpacked = QDir(installFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(unpacked.size(), 1); // the zip holds one folder
    m_programFolder = installFolder() + unpacked.constFirst() + u'/';
    QVERIFY(QFile::copy(QStringLiteral(WINDOWS_PROBE), m_programFolder + u"windows-lobby-probe.exe"_s));
    QFile servers(m_programFolder + u"servers.ini"_s);
    QVERIFY(servers.open(QIODevice::WriteOnly));
    servers.write("127.0.0.1 (test network)\r\n");
    servers.close();

    // The player's nick is registered; GTA2 is the stand-in in C:\GTA2 with two maps.
    auto registrar = std::make_unique<IrcTestClient>();
    QVERIFY(registrar->connectTo(m_world.network.fastPort()) && registrar->registerAs(kNick));
    registrar->send(u"NICKSERV REGISTER "_s + kPassword + u" win@example.org"_s);
    QVERIFY(!registrar->waitForLine(re(u"NOTICE %1 :.*registered"_s.arg(kNick)), 15000).isEmpty());
    registrar->quit();
    QVERIFY(!m_world.makeGta2Folder(u"prefix/drive_c/GTA2"_s, {{u"10x.mmp"_s, WineLobbies::mapFile(u"Bravo"_s)},
                                                               {u"2x.mmp"_s, WineLobbies::mapFile(u"Echo"_s)}})
                 .isEmpty());

    // The settings an earlier version left, the password among them in the clear.
    QVERIFY(m_world.wine.importRegistry(
        u"Windows Registry Editor Version 5.00\r\n\r\n[%1]\r\n"
        "\"Username\"=\"%2\"\r\n\"Password\"=\"%3\"\r\n\"IRCPort\"=dword:%4\r\n\"ConnectOnStartup\"=\"1\"\r\n"
        "\"Country\"=\"SI\"\r\n\"GTA2folder\"=\"C:\\\\GTA2\\\\\"\r\n"_s.arg(kProgramKey, kNick, kPassword)
            .arg(m_world.network.fastPort(), 8, 16, QLatin1Char('0'))));

    m_watcher = IrcTestClient::lobbyPlayer(m_world.network.fastPort(), u"Watcher"_s);
    QVERIFY(m_watcher);
}

void WindowsLobbyTest::cleanupTestCase()
{
    m_watcher.reset();
    m_world.stop();
}

// A lobby a failed test left running would keep the next one from starting (one copy per user).
void WindowsLobbyTest::cleanup()
{
    for (const QString &program : {u"anywhere-lobby.exe"_s, u"windows-lobby-probe.exe"_s})
        m_world.wine.run({u"taskkill"_s, u"/f"_s, u"/im"_s, program}, 30000);
}

WindowsRun WindowsLobbyTest::startProbe(const QStringList &probeOptions)
{
    const QString quitFile = m_world.wine.root() + u"/quit-"_s + QString::number(++m_probeRuns);
    const QStringList arguments = QStringList{m_programFolder + u"windows-lobby-probe.exe"_s, u"--quit-when"_s, u"Z:"_s + quitFile} + probeOptions;
    return WindowsRun(m_world.wine.launch(arguments, m_programFolder), quitFile);
}

// The lobby is in the channel and NickServ knows it by its account (which may come a moment after the
// JOIN); otherwise what the watcher saw.
QString WindowsLobbyTest::waitForSignIn(IrcTestClient &watcher)
{
    if (watcher.waitForLine(re(u"^:%1!\\S+ JOIN :?#gta2lb"_s.arg(kNick)), kStartTimeoutMs).isEmpty())
        return u"no JOIN; the watcher's last lines: "_s + watcher.lines().mid(watcher.lines().size() - 5).join(u" / "_s);
    for (int attempt = 0; attempt < 15; ++attempt) {
        watcher.send(u"WHOIS "_s + kNick);
        const QString reply = watcher.waitForLine(re(u" (330|318) Watcher %1 "_s.arg(kNick)), 10000);
        if (reply.contains(u" 330 "_s))
            return {};
        QTest::qWait(1000);
    }
    return u"not identified with NickServ"_s;
}

void WindowsLobbyTest::startsFromTheZipAndSignsIn()
{
    QProcess *lobby = m_world.wine.launch({m_programFolder + u"anywhere-lobby.exe"_s}, m_world.wine.root());
    const QString signIn = waitForSignIn(*m_watcher);
    QVERIFY2(signIn.isEmpty(), qPrintable(signIn));

    // Closed as Windows closes a program's windows: the lobby ends and says goodbye on the way.
    QCOMPARE(m_world.wine.run({u"taskkill"_s, u"/im"_s, u"anywhere-lobby.exe"_s}, 30000).exitCode, 0);
    QVERIFY(lobby->waitForFinished(60000));
    QVERIFY(!m_watcher->waitForLine(re(u"^:%1!\\S+ QUIT"_s.arg(kNick)), 30000).isEmpty());
}

void WindowsLobbyTest::keepsItsSettingsInTheRegistry()
{
    // The password is no longer in the clear: DPAPI's blob, which holds nothing of it readable.
    const std::optional<QString> password = m_world.wine.queryRegistry(kProgramKey, u"Password"_s);
    QVERIFY(password);
    QVERIFY2(password->contains(re(u"^[0-9A-F]{64,}$"_s)), qPrintable(*password));
    QVERIFY(!QByteArray::fromHex(password->toLatin1()).contains(kPassword.toUtf8()));
    QCOMPARE(m_world.wine.queryRegistry(kProgramKey, u"Username"_s), std::optional<QString>(kNick));
    // What the lobby stored on its way out: the games list's column widths, in twips.
    const std::optional<QString> hostColumn = m_world.wine.queryRegistry(kProgramKey + u"\\display"_s, u"lvLB(0).ColumnHeaders.item(1)"_s);
    QVERIFY(hostColumn && hostColumn->toInt() > 0);
    // Nothing of the Linux lobby's settings file.
    const QString appData = m_world.wine.root() + u"/prefix/drive_c/users/"_s;
    QDirIterator files(appData, {u"settings.reg"_s}, QDir::Files, QDirIterator::Subdirectories);
    QVERIFY2(!files.hasNext(), qPrintable(files.hasNext() ? files.next() : QString()));
}

void WindowsLobbyTest::showsAPeersGameWithItsFlag()
{
    WindowsRun run = startProbe({});
    // Signed in again with the password read back through DPAPI.
    const QString signIn = waitForSignIn(*m_watcher);
    QVERIFY2(signIn.isEmpty(), qPrintable(signIn));
    QTRY_VERIFY_WITH_TIMEOUT(run.hasLine(u"shown"_s), kStartTimeoutMs);

    m_watcher->send(u"NOTICE #gta2lb :LB1NL0N wil.mmpDowntown/1.491/-/Friday game/"_s);
    QTRY_VERIFY2_WITH_TIMEOUT(!run.lines().filter(re(u"^game: Watcher \\|.*Netherlands - NL.*Downtown.*Friday game.*\\[flag\\]$"_s)).isEmpty(),
                              qPrintable(run.lines().join(u'\n')), 30000);
    QVERIFY(run.close());
}

void WindowsLobbyTest::hostsWithGta2()
{
    LobbyHarness guestHarness;
    Lobby &guest = guestHarness.create(m_world.network.fastPort(), u"Guest"_s);
    QVERIFY(WineLobbies::logIn(guestHarness));

    WindowsRun run = startProbe({u"--host"_s, u"Bravo"_s});
    QTRY_VERIFY2_WITH_TIMEOUT(run.hasLine(u"hosting"_s), qPrintable(run.lines().join(u'\n')), kStartTimeoutMs);

    // GTA2 started for the network game, its create button pressed by the lobby.
    const QString record = m_world.wine.root() + u"/prefix/drive_c/GTA2/standin-record.txt"_s;
    QTRY_COMPARE_WITH_TIMEOUT(recordedValue(record, u"create_pressed"_s), u"1"_s, 60000);
    QCOMPARE(recordedValue(record, u"mode"_s), u"network"_s);

    // The lobby on Linux sees the game once the stand-in answered the Windows lobby's probe.
    GamesList &games = guest.games();
    QTRY_VERIFY_WITH_TIMEOUT(games.rowOf(kNick) >= 0, 60000);
    const GameEntry &row = games.at(games.rowOf(kNick));
    QCOMPARE((QStringList{row.locked, row.version, row.country, row.mapDescription, row.mmpFile}),
             (QStringList{u"N"_s, u"10.5"_s, u"Slovenia - SI"_s, u"Bravo"_s, u"10x.mmp"_s}));
    QVERIFY(run.close());
}

void WindowsLobbyTest::signsInOverTls()
{
    // The test network's authority is no authority to Windows: its certificate is refused with the
    // line that tells how to trust it.
    const quint16 tlsPort = m_world.network.tlsPort(TestIrcNetwork::Certificate::Good);
    const auto writeServers = [this](const QString &entry) {
        QFile servers(m_programFolder + u"servers.ini"_s);
        return servers.open(QIODevice::WriteOnly) && servers.write((entry + u"\r\n"_s).toUtf8()) > 0;
    };
    const QString address = u"127.0.0.1:+"_s + QString::number(tlsPort);
    QVERIFY(writeServers(address + u" (test network, TLS)"_s));
    {
        WindowsRun refused = startProbe({});
        const QString refusal = u"^chat: .*The server 127\\.0\\.0\\.1 \\(port %1\\) was not used: its certificate was issued by an authority "
                                "this computer does not trust \\(.*\\)\\. Nothing was sent to it\\. .* sha256=%2 "_s
                                    .arg(tlsPort)
                                    .arg(m_world.network.sha256(TestIrcNetwork::Certificate::Good));
        QTRY_VERIFY2_WITH_TIMEOUT(!refused.lines().filter(re(refusal)).isEmpty(), qPrintable(refused.lines().join(u'\n')), kStartTimeoutMs);
        QVERIFY(refused.close());
    }

    // The player trusts the server's own certificate by its fingerprint, as the line says.
    QVERIFY(writeServers(address + u" sha256="_s + m_world.network.sha256(TestIrcNetwork::Certificate::Good) + u" (test network, TLS)"_s));
    WindowsRun run = startProbe({});
    QTRY_VERIFY2_WITH_TIMEOUT(!run.lines().filter(re(u"^chat: .*Login complete$"_s)).isEmpty(), qPrintable(run.lines().join(u'\n')),
                              kStartTimeoutMs);
    // Over TLS, and signed in to the account with SASL: NickServ never asked for the password.
    const QStringList lines = run.lines();
    QVERIFY2(!lines.filter(re(u"^chat: .*Connecting to server: 127\\.0\\.0\\.1:\\+%1 .* with TLS$"_s.arg(tlsPort))).isEmpty(),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(!lines.filter(re(u"^chat: .*Signed in to your account with SASL\\.$"_s)).isEmpty(), qPrintable(lines.join(u'\n')));
    QVERIFY(lines.filter(u"NICKSERV"_s).isEmpty());
    QVERIFY(run.close());
}

QTEST_MAIN(WindowsLobbyTest)
#include "tst_windows_lobby.moc"
