#pragma once

#include "settings/lobby_settings.h"

#include <QString>
#include <span>

// Every value the lobby keeps in its own keys, by what it means. The stored names are data (they
// carry the names of the controls that first edited them) and are spelled only in the table.
enum class Setting {
    // Edited by the settings dialog, in the order its OK stores them.
    Username,
    ServerNum,
    Password,
    Gta2Folder,
    Reconnect,
    MuteAlertSound,
    NetPanel,
    PingHost,
    Location1SoundFile,
    Location2SoundFile,
    PingSoundFile,
    WordAlertSoundFile,
    WordAlert,
    PrivmsgSoundFile,
    JoinSoundFile,
    Country,
    Location1,
    Location2,
    Ping,
    Flash1,
    Flash2,
    Flash3,
    Location1SoundOn,
    Location2SoundOn,
    PingSoundOn,
    WordAlertSoundOn,
    PrivmsgSoundOn,
    JoinSoundOn,
    Timestamp,
    ConnectOnStartup,
    // Written by the lobby outside the dialog: before a launch and by the create-game window.
    LobbyFolder,
    HostPasswordOn,
    HamachiOn,
    HostPassword,
    HamachiPassword,
    Comment,
    HamachiNetwork,
    MapIndex,
    // GTA2's player name while GTA2's registry has not taken it (see KeptGta2Values).
    KeptGta2PlayerName,
    // No window shows them: read with their default, written only when they change.
    Channel,
    ChannelKey,
    Port,
    TlsPort,
    HelpSite,
    HamachiSite,
    PlaceholderPassword,
    // The display key: window geometry and list sort state.
    Top,
    Left,
    Width,
    Height,
    WindowState,
    GamesSortKey,
    GamesSortOrder,
    PlayersSortKey,
    PlayersSortOrder,
    HostWindowState,
    HostHeight,
    HostWidth,
    HostLeft,
    HostTop,
};

// How a value is stored. Readers take a stored DWORD where a number is expected.
enum class SettingType {
    Text,      // text as it is
    Number,    // decimal text
    CheckBox,  // "0" or "1"
    SoundFile, // path of a wave file; the dialog never stores an empty one, so a path once chosen stays
    Dword,     // a 32-bit number
    Binary,    // bytes; for the passwords, the protected blob
};

enum class SettingPlace { ProgramKey, DisplayKey };

struct SettingKey {
    Setting id;
    const char *name; // the stored value name; the store folds case
    SettingType type;
    // What a missing value reads as; nullptr: the reader works it out from other values (Username from
    // GTA2's player name, Country from the Windows location, and so on).
    const char *defaultValue;
    SettingPlace place = SettingPlace::ProgramKey;
    bool isProtected = false;   // stored with the user's data protection
    bool editedByDialog = false; // the settings dialog loads it and its OK stores it
    // The record's field for it, when the record has one.
    QString &(*text)(LobbySettings &) = nullptr;
    bool &(*checked)(LobbySettings &) = nullptr;

    QString storedName() const { return QString::fromLatin1(name); }
    QString defaultText() const { return QString::fromLatin1(defaultValue); }
    // The field of a record that is only read; the accessors above just pick it.
    const QString &textOf(const LobbySettings &record) const { return text(const_cast<LobbySettings &>(record)); }
    bool checkedOf(const LobbySettings &record) const { return checked(const_cast<LobbySettings &>(record)); }
    // The key path below HKEY_CURRENT_USER.
    QString keyPath() const;
};

// One entry per Setting, in the enum's order.
std::span<const SettingKey> settingKeys();
const SettingKey &settingKey(Setting setting);
