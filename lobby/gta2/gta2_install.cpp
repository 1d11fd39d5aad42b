#include "gta2_install.h"

#include "gta2/gta2_folder_checks.h"
#include "gta2/gta2_folder_search.h"
#include "gta2/gta2_network_settings.h"
#include "gta2/gta2_version.h"
#include "common/app_info.h"
#include "common/lobby_error.h"
#include "platform/gta2_places.h"
#include "settings/registry_values.h"
#include "common/prompter.h"
#include "core/lobby.h"
#include "settings/lobby_settings_store.h"

#include <QDir>
#include <QFileInfo>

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
void Gta2Install::DisplayVerInfo()
{
    if (const auto version = Gta2Version::ofExecutable(executable())) {
        m_versionLabel = version->label;
        m_versionCode = version->code;
    }
}

QString Gta2Install::searchFolder()
{
    const QString stored = m_lobby.settings().programText(QStringLiteral("GTA2folder"));
    const auto places = Gta2Places::createDefault();
    return Gta2FolderSearch::find(stored, *places, m_lobby.settings().registry());
}

// A refused write ends the routine there and tells the user why; the caller carries on. When GTA2's
// registry cannot be reached at all (no Wine), the user already knows why: one chat line, no box.
void Gta2Install::WriteGTA2NetworkSettings(const QString &joinAddress)
{
    Gta2NetworkSettings settings(m_lobby.settings().registry());
    try {
        settings.write({joinAddress, m_folder, m_lobby.environment().homeFolder,
                        m_lobby.state().countryCode.isEmpty() ? QStringLiteral("??") : m_lobby.state().countryCode, playerName()});
    } catch (const std::exception &e) {
        if (m_lobby.settings().gta2Registry().unavailable()) {
            m_lobby.displaychat(ChatColour::Red, QStringLiteral("GTA2's network settings were not written: GTA2's registry cannot be reached."));
            return;
        }
        m_lobby.prompter().inform(AppInfo::productName() + QStringLiteral(" - error writing to registry"),
                                  QStringLiteral("GTA2 needs write access to HKEY_LOCAL_MACHINE\\SOFTWARE\\DMA DESIGN LTD\\GTA2\n"
                                                 "Try logging in as administrator to fix the problem, you know the password right?\n"
                                                 "Error writing to registry: ")
                                      + failureText(e) + QStringLiteral(" - Line: ") + QString::number(failureLine(e)),
                                  true);
    }
}

void Gta2Install::LaunchGTA2Join(const QString &) {}

void Gta2Install::CheckAudioFiles()
{
    Gta2FolderChecks checks(m_folder, [this](ChatColour colour, const QString &text) { m_lobby.displaychat(colour, text); });
    if (!checks.CheckAudioFiles())
        BrowseForGTA2Folder([](bool) {});
}

bool Gta2Install::WriteTest()
{
    Gta2FolderChecks checks(m_folder, [this](ChatColour colour, const QString &text) { m_lobby.displaychat(colour, text); });
    QString error;
    if (checks.WriteTest(&error))
        return true;
    m_lobby.displaychat(ChatColour::Red, QStringLiteral("Error during write test: ") + error + QStringLiteral(" - Line: 1"));
    return false;
}

QString Gta2Install::playerName()
{
    if (!m_playerName) {
        const auto value = m_lobby.settings().registry().read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(),
                                                              QStringLiteral("PlayerName"));
        m_playerName = value ? value->data.toString() : QString();
    }
    return *m_playerName;
}

void Gta2Install::deleteDebugValues()
{
    static const QString debugKey = QStringLiteral("software\\dma design ltd\\gta2\\Debug\\");
    RegistryValues registry(m_lobby.settings().registry());
    for (const QString &name : {QStringLiteral("skip_frontend"), QStringLiteral("play_replay")}) {
        const QVariant value = registry.read(RegRoot::LocalMachine, debugKey, name);
        if (value.isValid() && !value.toString().isEmpty())
            registry.remove(RegRoot::LocalMachine, debugKey, name);
    }
}

void Gta2Install::BrowseForGTA2Folder(std::function<void(bool)> done)
{
    m_lobby.prompter().chooseFolder(QStringLiteral("Where is GTA2 installed?"), m_folder,
                                    [this, done = std::move(done)](const QString &chosen) {
                                        if (chosen.isEmpty()) {
                                            browseCancelled = true;
                                            done(false);
                                            return;
                                        }
                                        browseCancelled = false;
                                        setFolder(chosen);
                                        try {
                                            m_lobby.settings().setProgramText(QStringLiteral("GTA2Folder"), m_folder);
                                        } catch (const std::exception &) {
                                            // The folder stays in use for this run; the store reported nothing to lose.
                                        }
                                        done(true);
                                    });
}
