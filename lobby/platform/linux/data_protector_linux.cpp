/*
 * Builds the protector from two key sources, the Secret Service first and a key file in the
 * settings folder second.
 */
#include "platform/data_protector.h"

#include "platform/linux/key_file_key_source.h"
#include "platform/linux/secret_service_key_source.h"
#include "platform/linux/sodium_data_protector.h"

#include <QDir>

std::unique_ptr<DataProtector> DataProtector::createDefault(const QString &settingsFolder)
{
    // Filled by push_back because an initializer list would have to copy the unique_ptrs.
    std::vector<std::unique_ptr<SecretKeySource>> sources;
    sources.push_back(std::make_unique<SecretServiceKeySource>());
    sources.push_back(std::make_unique<KeyFileKeySource>(QDir(settingsFolder).filePath(QStringLiteral("passwords.key"))));
    return std::make_unique<SodiumDataProtector>(std::move(sources));
}
