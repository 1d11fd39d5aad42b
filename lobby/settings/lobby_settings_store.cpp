#include "lobby_settings_store.h"
#include "common/source_line.h"

#include "common/lobby_error.h"
#include "platform/data_protector.h"
#include "settings/registry_values.h"
#include "settings/reg_file_registry.h"
#include "settings/routing_registry.h"

#include <QDir>

struct LobbySettingsStore::Impl {
    RegFileRegistry *file = nullptr; // owned by `registry`; null where the system registry keeps the lobby's keys
    std::unique_ptr<RoutingRegistry> registry;
    std::unique_ptr<DataProtector> protector;
    Notify notify;
    bool protectionNoticeShown = false;

    void say(ChatColour colour, const QString &text) const
    {
        if (notify)
            notify(colour, text);
    }
    void showProtectionNotice()
    {
        const QString notice = protector->notice();
        if (notice.isEmpty() || protectionNoticeShown)
            return;
        protectionNoticeShown = true;
        say(ChatColour::Red, notice);
    }
};

QString LobbySettingsStore::settingsFileName()
{
    return QStringLiteral("settings.reg");
}

LobbySettingsStore::LobbySettingsStore(const QString &settingsFolder, std::unique_ptr<RegistryBackend> lobbyKeys,
                                       std::unique_ptr<RegistryBackend> gta2Registry, std::unique_ptr<DataProtector> protector,
                                       Notify notify)
    : d(std::make_unique<Impl>())
{
    Q_ASSERT(protector);
    d->notify = std::move(notify);
    if (!lobbyKeys) {
        auto file = std::make_unique<RegFileRegistry>(QDir(settingsFolder).filePath(settingsFileName()));
        d->file = file.get();
        lobbyKeys = std::move(file);
    }
    d->registry = std::make_unique<RoutingRegistry>(std::move(lobbyKeys), std::move(gta2Registry));
    d->protector = std::move(protector);
    if (d->file)
        reportLoad(*d->file);
}

void LobbySettingsStore::reportLoad(const RegFileRegistry &file)
{
    const RegFileRegistry::LoadReport &report = file.loadReport();
    const QString shownPath = QDir::toNativeSeparators(file.filePath());
    switch (report.outcome) {
    case RegFileRegistry::LoadReport::Outcome::Loaded:
        break;
    case RegFileRegistry::LoadReport::Outcome::KeptAside:
        d->say(ChatColour::Red, QStringLiteral("The settings file ") + shownPath + QStringLiteral(" could not be read (")
                                    + report.reason + QStringLiteral("); it was kept as ")
                                    + QDir::toNativeSeparators(report.keptAsPath)
                                    + QStringLiteral(" and the lobby starts with default settings."));
        break;
    case RegFileRegistry::LoadReport::Outcome::Stuck:
        d->say(ChatColour::Red, QStringLiteral("The settings file ") + shownPath + QStringLiteral(" could not be read (")
                                    + report.reason
                                    + QStringLiteral(") nor moved aside; the lobby starts with default settings and saves none until it is moved or repaired."));
        break;
    }
}

LobbySettingsStore::~LobbySettingsStore() = default;

RegistryBackend &LobbySettingsStore::gta2Registry() { return d->registry->otherKeys(); }

RegistryBackend &LobbySettingsStore::registry()
{
    return *d->registry;
}

QString LobbySettingsStore::settingsFilePath() const
{
    return d->file ? d->file->filePath() : QString();
}

QString LobbySettingsStore::lastWriteError() const
{
    return d->file ? d->file->lastError() : QString();
}

QString LobbySettingsStore::programText(const QString &name)
{
    return RegistryValues(*d->registry).read(RegRoot::CurrentUser, programKey(), name).toString();
}

QString LobbySettingsStore::displayText(const QString &name)
{
    return RegistryValues(*d->registry).read(RegRoot::CurrentUser, displayKey(), name).toString();
}

void LobbySettingsStore::setProgramText(const QString &name, const QString &text, SourceLine where)
{
    RegistryValues(*d->registry).write(RegRoot::CurrentUser, programKey(), name, RegType::Sz, text, where);
}

void LobbySettingsStore::setDisplayText(const QString &name, const QString &text, SourceLine where)
{
    RegistryValues(*d->registry).write(RegRoot::CurrentUser, displayKey(), name, RegType::Sz, text, where);
}

QString LobbySettingsStore::text(Setting setting)
{
    const SettingKey &key = settingKey(setting);
    return RegistryValues(*d->registry).read(RegRoot::CurrentUser, key.keyPath(), key.storedName()).toString();
}

void LobbySettingsStore::setText(Setting setting, const QString &text, SourceLine where)
{
    const SettingKey &key = settingKey(setting);
    RegistryValues(*d->registry).write(RegRoot::CurrentUser, key.keyPath(), key.storedName(), RegType::Sz, text, where);
}

void LobbySettingsStore::setNumber(Setting setting, quint32 value, SourceLine where)
{
    const SettingKey &key = settingKey(setting);
    RegistryValues(*d->registry).write(RegRoot::CurrentUser, key.keyPath(), key.storedName(), RegType::Dword, value, where);
}

bool LobbySettingsStore::hasProgramValue(const QString &name)
{
    return d->registry->read(RegRoot::CurrentUser, programKey(), name).has_value();
}

void LobbySettingsStore::deleteProgramValue(const QString &name, SourceLine where)
{
    RegistryValues(*d->registry).remove(RegRoot::CurrentUser, programKey(), name, where);
}

QString LobbySettingsStore::readProtected(const QString &name)
{
    const std::optional<RegValue> stored = d->registry->read(RegRoot::CurrentUser, programKey(), name);
    if (!stored)
        return {};
    if (stored->type == RegType::Binary) {
        const std::optional<QByteArray> plain = d->protector->unprotect(stored->data.toByteArray());
        return plain ? QString::fromUtf8(*plain) : QString();
    }
    // A plain copy left by an earlier version: use it, and from now on keep it protected only.
    const QString text = RegistryValues(*d->registry).read(RegRoot::CurrentUser, programKey(), name).toString();
    if (!text.isEmpty()) {
        try {
            writeProtected(name, text);
        } catch (const LobbyError &) {
            // The plain copy stays; the next read tries again.
        }
    }
    return text;
}

void LobbySettingsStore::writeProtected(const QString &name, const QString &text, SourceLine where)
{
    const std::optional<QByteArray> blob = d->protector->protect(text.toUtf8());
    d->showProtectionNotice();
    if (!blob) {
        throw LobbyError(QStringLiteral("Failed to protect the value '") + name
                             + QStringLiteral("': no key for password protection could be had"),
                         RegistryValues::kStoreError, RegistryValues::errorSource(), where);
    }
    RegistryValues(*d->registry).write(RegRoot::CurrentUser, programKey(), name, RegType::Binary, *blob, where);
}
