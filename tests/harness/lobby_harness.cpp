/*
 * Makes a temporary folder tree and, in create(), a lobby wired to whatever fakes and settings the
 * test left in the harness's fields. create() moves the owned parts into the lobby, so those
 * fields are empty afterwards and plain pointers to the fakes remain for the test. Lines from the
 * lobby's chat log are copied into `chat`, which the search and wait methods read. restart()
 * refills the standard fakes and goes through create() again.
 */
#include "lobby_harness.h"

#include "gta2/gta2_install.h"
#include "irc/irc_session.h"
#include "settings/lobby_settings_store.h"

#include <QDir>
#include <QFile>
#include <QTest>

LobbyHarness::LobbyHarness()
{
    QDir root(m_dir.path());
    root.mkpath(QStringLiteral("home"));
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("gta2"));
    QFile exe(gta2Folder() + QStringLiteral("gta2.exe"));
    if (exe.open(QIODevice::WriteOnly))
        exe.write("MZ");
}

LobbyHarness::~LobbyHarness() = default;

QString LobbyHarness::homeFolder() const { return m_dir.path() + QStringLiteral("/home/"); }
QString LobbyHarness::settingsFolder() const { return m_dir.path() + QStringLiteral("/config/"); }
QString LobbyHarness::gta2Folder() const { return m_dir.path() + QStringLiteral("/gta2/"); }

void LobbyHarness::presetSetting(const QString &name, const QString &value)
{
    m_presets.append({name, value});
}

Lobby &LobbyHarness::create(quint16 port, const QString &nick)
{
    LobbyEnvironment environment;
    environment.homeFolder = homeFolder();
    environment.settingsFolder = settingsFolder();
    environment.prompter = dialogs ? dialogs : &prompter;
    // The cast has to come before the move, which empties the unique_ptr. It gives null when the
    // test supplied another kind of process check or none; the fakes below follow the same order.
    gta2 = dynamic_cast<FakeProcessCheck *>(processCheck.get());
    environment.processCheck = std::move(processCheck);
    windows = dynamic_cast<FakeWindowDriver *>(windowDriver.get());
    shell = dynamic_cast<FakeShellLauncher *>(shellLauncher.get());
    maps = dynamic_cast<FakeMapLister *>(mapLister.get());
    environment.windowDriver = std::move(windowDriver);
    environment.shellLauncher = std::move(shellLauncher);
    environment.mapLister = std::move(mapLister);
    // Reads the harness's counter at each call, so advanceClock() also reaches a lobby that is
    // already running.
    environment.steadyClockMs = [this] { return m_clockMs; };
    environment.hamachi = std::move(hamachi);
    environment.pinger = std::move(pinger);
    environment.resolver = std::move(resolver);
    environment.soundPlayer = std::move(soundPlayer);
    runtime = dynamic_cast<FakeRuntimeCheck *>(runtimeCheck.get());
    environment.runtimeCheck = std::move(runtimeCheck);
    environment.extraTlsAuthorities = tlsAuthorities;
    gta2Registry = nullptr;
    // A registry supplied by the test wins over platformGta2Registry. With neither, a
    // WatchedRegistry is made and its address is noted before ownership passes on.
    if (realGta2Registry) {
        environment.gta2Registry = std::move(realGta2Registry);
    } else if (!platformGta2Registry) {
        auto registry = std::make_unique<WatchedRegistry>();
        gta2Registry = registry.get();
        environment.gta2Registry = std::move(registry);
    }
    m_lobby = std::make_unique<Lobby>(std::move(environment));
    // Every line shown, status lines that later replaced one another included.
    const auto record = [this](const QString &line, ChatColour colour) { chat.append({line, colour}); };
    QObject::connect(&m_lobby->chat(), &ChatLog::lineAppended, record);
    QObject::connect(&m_lobby->chat(), &ChatLog::lastLineReplaced, record);
    m_lobby->chat().setTimestamps(false);
    // Presets go through the lobby's own settings store, so they are written once the lobby
    // exists, and its constructor does not see them.
    for (const auto &[name, value] : std::as_const(m_presets))
        m_lobby->settings().setProgramText(name, value);
    // Written after the presets, so a port given here replaces a preset IRCPort; 0 leaves the
    // preset or saved value alone.
    if (port)
        m_lobby->settings().setProgramText(QStringLiteral("IRCPort"), QString::number(port));
    IrcSession &session = m_lobby->session();
    // The line server and the test network's fast port take lines as fast as they come; tests of the
    // pacing itself put the real allowance back.
    session.setPacing({100000, 1000, 4});
    session.setServer(0, QStringLiteral("127.0.0.1 (test)"));
    session.setWantedNick(nick);
    m_lobby->gta2().setFolder(gta2Folder());
    return *m_lobby;
}

Lobby &LobbyHarness::restart()
{
    // The old lobby has to go first: the assignment in create() would build the new one while the
    // old one still held the same folders.
    m_lobby.reset();
    // Written again, the presets would overwrite what the previous lobby saved in the settings
    // folder.
    m_presets.clear();
    chat.clear();
    processCheck = std::make_unique<FakeProcessCheck>();
    windowDriver = std::make_unique<FakeWindowDriver>();
    shellLauncher = std::make_unique<FakeShellLauncher>();
    mapLister = std::make_unique<FakeMapLister>();
    runtimeCheck = std::make_unique<FakeRuntimeCheck>();
    // Port 0 keeps the saved IRCPort. The Hamachi client, pinger, resolver and sound player are
    // not refilled here, so a test that needs its own sets them again before restarting.
    return create();
}

QStringList LobbyHarness::chatTexts() const
{
    QStringList texts;
    for (const ChatLine &line : chat)
        texts << line.text;
    return texts;
}

bool LobbyHarness::chatContains(const QString &text) const
{
    return chatTexts().contains(text);
}

bool LobbyHarness::waitForChat(const QString &text, int timeoutMs, qsizetype from)
{
    return QTest::qWaitFor([&] {
        for (qsizetype i = from; i < chat.size(); ++i)
            if (chat.at(i).text == text)
                return true;
        return false;
    }, timeoutMs);
}
