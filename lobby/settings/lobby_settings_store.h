#pragma once

#include "common/chat_colour.h"
#include "common/source_line.h"
#include "platform/data_protector.h"
#include "settings/lobby_settings.h"
#include "platform/registry_backend.h"
#include "settings/setting_keys.h"

#include <QString>
#include <functional>
#include <memory>

class RegFileRegistry;

// The lobby's persisted footprint in one place: the registry router (the lobby's own keys in
// settings.reg, or on Windows in the system registry; GTA2's and Windows' keys in GTA2's registry),
// the settings record and the protected passwords.
class LobbySettingsStore {
public:
    using Notify = std::function<void(ChatColour, const QString &)>;

    static QString programKey() { return QStringLiteral("SOFTWARE\\Anywhere Lobby"); }
    static QString displayKey() { return QStringLiteral("SOFTWARE\\Anywhere Lobby\\display"); }

    // `lobbyKeys`: where the lobby's own keys live (null: settings.reg in `settingsFolder`).
    // `gta2Registry`: where HKEY_LOCAL_MACHINE and the non-lobby HKEY_CURRENT_USER keys go
    // (null: a registry that reads empty and refuses writes). `protector` keeps the passwords.
    // `notify` shows one chat line (a store kept aside, passwords protected by a key file only).
    LobbySettingsStore(const QString &settingsFolder, std::unique_ptr<RegistryBackend> lobbyKeys, std::unique_ptr<RegistryBackend> gta2Registry,
                       std::unique_ptr<DataProtector> protector, Notify notify);
    ~LobbySettingsStore();

    RegistryBackend &registry();
    // GTA2's and Windows' keys only.
    RegistryBackend &gta2Registry();
    LobbySettings &record() { return m_record; }

    // Text of a value of the program key or display key; empty when missing.
    QString programText(const QString &name);
    QString displayText(const QString &name);
    // Throw LobbyError 26001, raised on the caller's line, when the store refuses.
    void setProgramText(const QString &name, const QString &text, SourceLine where = SourceLine::current());
    void setDisplayText(const QString &name, const QString &text, SourceLine where = SourceLine::current());

    // The same for a value of the settings table, in its own key. text() is empty when missing (the
    // caller decides what stands for it); protected values go through readProtected/writeProtected.
    QString text(Setting setting);
    void setText(Setting setting, const QString &text, SourceLine where = SourceLine::current());
    // Stores a number as a 32-bit registry number (read back by text() as its decimal text).
    void setNumber(Setting setting, quint32 value, SourceLine where = SourceLine::current());

    // Whether the program key holds a value of that name (of any type).
    bool hasProgramValue(const QString &name);
    // Throws LobbyError 26001 when the value is missing or the store refuses.
    void deleteProgramValue(const QString &name, SourceLine where = SourceLine::current());

    // The password text of a protected value of the program key; empty when missing or when the blob
    // cannot be unprotected. A plain-text value of that name is returned and at once stored protected.
    QString readProtected(const QString &name);
    // Throws LobbyError 26001 when no protection can be had or the store refuses.
    void writeProtected(const QString &name, const QString &text, SourceLine where = SourceLine::current());

    // "settings.reg" in the settings folder.
    static QString settingsFileName();
    // Empty where the system registry keeps the lobby's keys.
    QString settingsFilePath() const;
    // Why the settings file refused the last change.
    QString lastWriteError() const;

private:
    void reportLoad(const RegFileRegistry &file);

    struct Impl;
    std::unique_ptr<Impl> d;
    LobbySettings m_record;
};
