#include "gta2_install.h"

#include "gta2/gta2_version.h"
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
    return m_lobby.settings().programText(QStringLiteral("GTA2folder"));
}

void Gta2Install::WriteGTA2NetworkSettings(const QString &) {}

void Gta2Install::LaunchGTA2Join(const QString &) {}

void Gta2Install::deleteDebugValues()
{
    static const QString debugKey = QStringLiteral("software\\dma design ltd\\gta2\\Debug\\");
    RegistryBackend &registry = m_lobby.settings().registry();
    for (const QString &name : {QStringLiteral("skip_frontend"), QStringLiteral("play_replay")}) {
        if (registry.read(RegRoot::LocalMachine, debugKey, name))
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
