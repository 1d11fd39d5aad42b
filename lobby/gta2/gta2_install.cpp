#include "gta2_install.h"

#include "gta2/gta2_folder_checks.h"
#include "gta2/gta2_folder_search.h"
#include "gta2/gta2_network_settings.h"
#include "gta2/gta2_version.h"
#include "common/app_info.h"
#include "common/lobby_error.h"
#include "platform/gta2_places.h"
#include "settings/kept_gta2_values.h"
#include "settings/registry_values.h"
#include "common/chat_sink.h"
#include "common/local_player.h"
#include "common/prompter.h"
#include "settings/lobby_settings_store.h"

#include <QDir>
#include <QFileInfo>

Gta2Install::Gta2Install(LobbySettingsStore &settings, LocalPlayer &player, ChatSink &chat, Prompter &prompter, Gta2Places &places,
                         QString lobbyFolder)
    : m_settings(settings)
    , m_player(player)
    , m_chat(chat)
    , m_prompter(prompter)
    , m_places(places)
    , m_lobbyFolder(std::move(lobbyFolder))
{
}

void Gta2Install::setFolder(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder);
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    if (f == QLatin1String("/"))
        f.clear();
    m_folder = f;
}

bool Gta2Install::hasExecutable() const
{
    if (m_folder.isEmpty())
        return false;
    return QFileInfo(executable()).isFile();
}

// A missing or unreadable executable keeps the version last seen.
void Gta2Install::refreshVersion()
{
    if (const auto version = Gta2Version::ofExecutable(executable())) {
        m_versionLabel = version->label;
        m_versionCode = version->code;
    }
}

void Gta2Install::checkBeforeSignIn(std::function<void(bool)> answer)
{
    refreshVersion();
    requireExecutable(std::move(answer));
}

// Without gta2.exe in the folder the folder dialog is shown and the test repeats.
void Gta2Install::requireExecutable(std::function<void(bool)> answer)
{
    if (hasExecutable()) {
        answer(true);
        return;
    }
    browseForFolder([this, answer = std::move(answer)](bool accepted) mutable {
        if (!accepted) {
            answer(false);
            return;
        }
        requireExecutable(std::move(answer));
    });
}

void Gta2Install::ensureBeforeLaunch(std::function<void(bool)> answer)
{
    // A launch goes on once GTA2's registry answers (on Linux: once Wine is up), so that none of its
    // steps waits for Wine's start; one that cannot be reached fails in the step that needs it.
    const auto whenReachable = [this](std::function<void(bool)> reached) {
        m_settings.gta2Registry().whenReady([reached = std::move(reached)](bool) { reached(true); });
    };
    if (hasExecutable()) {
        whenReachable(std::move(answer));
        return;
    }
    browseForFolder([this, whenReachable, answer = std::move(answer)](bool) {
        if (hasExecutable())
            whenReachable(std::move(answer));
        else
            answer(false);
    });
}

QString Gta2Install::searchFolder()
{
    const QString stored = m_settings.text(Setting::Gta2Folder);
    return Gta2FolderSearch::find(stored, m_places, m_settings.registry());
}

QList<Gta2Copy> Gta2Install::copies()
{
    return m_places.copies();
}

// A refused write ends the routine there and tells the user why; the caller carries on. When GTA2's
// registry cannot be reached at all (no Wine), the user already knows why: one chat line, no box.
void Gta2Install::writeNetworkSettings(const QString &joinAddress)
{
    // A kept name written here is not written again over one the player gives GTA2 later.
    writeKeptValues();
    Gta2NetworkSettings settings(m_settings.registry());
    try {
        settings.write({joinAddress, m_folder, m_lobbyFolder,
                        m_player.countryCode().isEmpty() ? QStringLiteral("??") : m_player.countryCode(), playerName()});
    } catch (const std::exception &e) {
        if (m_settings.gta2Registry().unavailable()) {
            m_chat.show(ChatColour::Red, QStringLiteral("GTA2's network settings were not written: GTA2's registry cannot be reached."));
            return;
        }
        m_prompter.inform(AppInfo::productName() + QStringLiteral(" - error writing to registry"),
                                  QStringLiteral("GTA2 needs write access to HKEY_LOCAL_MACHINE\\SOFTWARE\\DMA DESIGN LTD\\GTA2\n"
                                                 "Try logging in as administrator to fix the problem, you know the password right?\n"
                                                 "Error writing to registry: ")
                                      + failureMessage(QStringLiteral("%1 - Line: %2"), e),
                                  true);
    }
}

void Gta2Install::checkAudioFiles()
{
    Gta2FolderChecks checks(m_folder, [this](ChatColour colour, const QString &text) { m_chat.show(colour, text); });
    if (!checks.checkAudioFiles())
        browseForFolder([](bool) {});
}

bool Gta2Install::writeTest()
{
    Gta2FolderChecks checks(m_folder, [this](ChatColour colour, const QString &text) { m_chat.show(colour, text); });
    const ActionResult written = checks.writeTest();
    if (written.ok)
        return true;
    m_chat.show(ChatColour::Red, QStringLiteral("Error during write test: ") + written.reason + QStringLiteral(" - Line: 1"));
    return false;
}

void Gta2Install::writeKeptValues()
{
    KeptGta2Values(m_settings).writeWaiting();
}

QString Gta2Install::playerName()
{
    if (!m_playerName)
        m_playerName = KeptGta2Values(m_settings).playerName();
    if (!m_playerName) {
        const auto value = m_settings.registry().read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(),
                                                              QStringLiteral("PlayerName"));
        m_playerName = value ? value->data.toString() : QString();
    }
    return *m_playerName;
}

void Gta2Install::deleteDebugValues()
{
    static const QString debugKey = QStringLiteral("software\\dma design ltd\\gta2\\Debug\\");
    RegistryValues registry(m_settings.registry());
    for (const QString &name : {QStringLiteral("skip_frontend"), QStringLiteral("play_replay")}) {
        const QVariant value = registry.read(RegRoot::LocalMachine, debugKey, name);
        if (value.isValid() && !value.toString().isEmpty())
            registry.remove(RegRoot::LocalMachine, debugKey, name);
    }
}

// A folder without gta2.exe is not taken: the previous folder stays and the question comes again,
// until the player picks a GTA2 folder or cancels.
void Gta2Install::browseForFolder(std::function<void(bool)> done)
{
    m_prompter.chooseFolder(QStringLiteral("Where is your GTA2 folder?"), m_folder,
                            [this, done = std::move(done)](const QString &chosen) mutable {
                                if (chosen.isEmpty()) {
                                    done(false);
                                    return;
                                }
                                const QString previous = m_folder;
                                setFolder(chosen);
                                refreshVersion();
                                if (!hasExecutable()) {
                                    m_folder = previous;
                                    browseForFolder(std::move(done));
                                    return;
                                }
                                try {
                                    m_settings.setText(Setting::Gta2Folder, m_folder);
                                } catch (const std::exception &) {
                                    // The folder stays in use for this run; the store reported nothing to lose.
                                }
                                done(true);
                            });
}
