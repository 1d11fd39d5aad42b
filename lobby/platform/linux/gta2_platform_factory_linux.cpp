#include "platform/gta2_registry_factory.h"

#include "platform/linux/wine_gta2_registry.h"
#include "platform/linux/wine_prefix.h"

#include <QCoreApplication>
#include <QDir>

std::unique_ptr<RegistryBackend> Gta2RegistryFactory::create() const
{
    WineGta2Registry::Options options;
    // The helper is built beside the lobby.
    options.helperPath = QCoreApplication::applicationDirPath() + QStringLiteral("/lobby-wine-helper.exe");
    const auto folder = gta2Folder;
    options.prefix = [folder] { return WinePrefix::choose(folder ? folder() : QString()); };
    options.notify = notify;
    if (!logFolder.isEmpty())
        options.logFile = QDir(logFolder).filePath(QStringLiteral("wine.log"));
    return std::make_unique<WineGta2Registry>(std::move(options));
}
