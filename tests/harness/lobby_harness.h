#pragma once

#include "common/chat_colour.h"
#include "core/lobby.h"
#include "fake_map_lister.h"
#include "fake_process_check.h"
#include "fake_runtime_check.h"
#include "fake_shell_launcher.h"
#include "fake_window_driver.h"
#include "platform/process_check.h"
#include "scripted_prompter.h"
#include "watched_registry.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

struct ChatLine {
    QString text;
    ChatColour colour;
};

// A lobby core in a temporary world: its own folder, settings folder, a GTA2 folder holding a
// gta2.exe, scripted answers to its questions, and every chat line it shows.
class LobbyHarness {
public:
    LobbyHarness();
    ~LobbyHarness();

    // Program-key settings written before the lobby is created (e.g. {"IRCPort", "6667"}).
    void presetSetting(const QString &name, const QString &value);
    // Creates the lobby (no start-up run): time stamps off, GTA2 folder set, one server entry.
    Lobby &create(quint16 port = 0, const QString &nick = QStringLiteral("Tester"));
    Lobby &lobby() { return *m_lobby; }
    // The next start of the program on the same folders: the lobby ends without its shutdown (as when
    // killed) and a new one is made with fresh fakes; presets are not written again. Anything built on
    // the old lobby must be gone.
    Lobby &restart();

    QString homeFolder() const;
    QString settingsFolder() const;
    QString gta2Folder() const;

    ScriptedPrompter prompter;
    // Set before create(): the lobby asks its questions here instead (the real dialogs); not owned.
    Prompter *dialogs = nullptr;
    // Handed to the next create(): a FakeProcessCheck unless a test puts another one here
    // (null: the platform's own). Tests never see the machine's real processes by accident.
    std::unique_ptr<ProcessCheck> processCheck = std::make_unique<FakeProcessCheck>();
    // The lobby's process check after create(), when it is the fake one.
    FakeProcessCheck *gta2 = nullptr;
    // GTA2's registry of the lobby made by create(): a WatchedRegistry unless a test puts a real one
    // (Wine's) into realGta2Registry first, in which case this stays null.
    WatchedRegistry *gta2Registry = nullptr;
    std::unique_ptr<RegistryBackend> realGta2Registry;
    // Set before create(): GTA2's registry is the platform's own (on Linux, Wine's, reached as the
    // lobby's GTA2 folder says) rather than a WatchedRegistry; gta2Registry stays null.
    bool platformGta2Registry = false;
    // Handed to the next create() (null: the platform's own Hamachi client).
    std::unique_ptr<HamachiClient> hamachi;
    // Handed to the next create() (null: the system's ICMP pinger and resolver).
    std::unique_ptr<HostPinger> pinger;
    std::unique_ptr<HostNameResolver> resolver;
    // Handed to the next create() (null: the alert sound module).
    std::unique_ptr<AlertSoundPlayer> soundPlayer;
    // Handed to the next create() (null: the platform's own), so that no test works the machine's real
    // windows, starts real programs or asks the real Wine for a map order by accident; the pointers
    // stay valid while the lobby lives.
    std::unique_ptr<WindowDriver> windowDriver = std::make_unique<FakeWindowDriver>();
    std::unique_ptr<ShellLauncher> shellLauncher = std::make_unique<FakeShellLauncher>();
    std::unique_ptr<MapLister> mapLister = std::make_unique<FakeMapLister>();
    // Handed to the next create() (null: the platform's own look at Wine), so that no setup check asks
    // the machine's Wine by accident.
    std::unique_ptr<Gta2RuntimeCheck> runtimeCheck = std::make_unique<FakeRuntimeCheck>();
    FakeRuntimeCheck *runtime = nullptr;
    // Trusted for TLS besides the system's authorities by the next create(): the test network's own.
    QList<QSslCertificate> tlsAuthorities;
    FakeWindowDriver *windows = nullptr;
    FakeShellLauncher *shell = nullptr;
    FakeMapLister *maps = nullptr;
    // The lobby's steady clock stands still unless a test moves it (answers cached for a while, such
    // as whether GTA2 runs, then change only when the test says time has passed).
    void advanceClock(qint64 ms) { m_clockMs += ms; }

    QList<ChatLine> chat;
    QStringList chatTexts() const;
    bool chatContains(const QString &text) const;
    // Waits until a chat line equal to `text` is shown (from index `from`).
    bool waitForChat(const QString &text, int timeoutMs = 5000, qsizetype from = 0);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Lobby> m_lobby;
    QList<QPair<QString, QString>> m_presets;
    qint64 m_clockMs = 0;
};
