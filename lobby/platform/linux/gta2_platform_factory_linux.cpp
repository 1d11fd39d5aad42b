#include "platform/gta2_platform_factory.h"

#include "platform/linux/wine_gta2_places.h"
#include "platform/linux/wine_gta2_registry.h"
#include "platform/linux/wine_helper_client.h"
#include "platform/linux/wine_map_lister.h"
#include "platform/linux/wine_prefix.h"
#include "platform/linux/wine_setup_finder.h"
#include "platform/linux/wine_shell_launcher.h"
#include "platform/linux/wine_window_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

Gta2PlatformFactory::Services Gta2PlatformFactory::create() const
{
    WineHelperClient::Options options;
    // The helper is built beside the lobby.
    options.helperPath = QCoreApplication::applicationDirPath() + QStringLiteral("/lobby-wine-helper.exe");
    const auto folder = gta2Folder;
    options.prefix = [folder] { return WinePrefix::choose(folder ? folder() : QString()); };
    options.notify = notify;
    options.progress = progress;
    // Wine would make a missing prefix: it is started only for one that exists and holds GTA2.
    options.refusal = [folder](const QString &prefix) { return WineGta2Places::gta2Refusal(prefix, folder ? folder() : QString()); };
    // A prefix a Wine manager keeps runs with that manager's Wine build.
    options.setupFor = [folder](const QString &prefix) {
        return WineSetupFinder::setupOf(prefix, WineSetupFinder::find(QDir::homePath(), QProcessEnvironment::systemEnvironment(),
                                                                      folder ? folder() : QString()));
    };
    if (!logFolder.isEmpty())
        options.logFile = QDir(logFolder).filePath(QStringLiteral("wine.log"));
    // One helper (and one line to the user when Wine is missing) for all of them.
    auto helper = std::make_shared<WineHelperClient>(std::move(options));
    Services services;
    services.registry = std::make_unique<WineGta2Registry>(helper);
    services.windows = std::make_unique<WineWindowDriver>(helper);
    services.shell = std::make_unique<WineShellLauncher>(helper);
    services.maps = std::make_unique<WineMapLister>(helper);
    return services;
}
