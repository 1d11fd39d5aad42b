/*
 * Holds the fixed table that describes the settings: value name, type, default text, key and, for
 * some, the field of LobbySettings that belongs to them. Small constexpr builders each make one
 * kind of row, so a row names only what differs. settingKey() uses the enum value as the index,
 * which is why row order matters and is checked at build time. Code that needs the whole table
 * walks it through settingKeys().
 */
#include "setting_keys.h"

#include "settings/lobby_settings_store.h"

#include <iterator>

namespace {

using L = LobbySettings;
using TextField = QString &(*)(LobbySettings &);
using CheckField = bool &(*)(LobbySettings &);

// The record's fields, as the table's accessors.
template <auto Field>
auto &member(LobbySettings &record)
{
    // `auto &` becomes QString & or bool & after the field, so a field of the wrong type does not
    // fit TextField or CheckField and its row fails to compile.
    return record.*Field;
}
// These fields are reached through alert(), so member() cannot name them. The kind is a template
// argument because a plain function pointer carries no data.
template <AlertKind Kind>
QString &soundFile(LobbySettings &record)
{
    return record.alert(Kind).soundFile;
}
template <AlertKind Kind>
bool &soundOn(LobbySettings &record)
{
    return record.alert(Kind).soundOn;
}
template <AlertKind Kind>
bool &flash(LobbySettings &record)
{
    return record.alert(Kind).flash;
}

// Without `field` the row is tied to no field of LobbySettings, as with ServerNum. The accessor
// goes into the text slot and the check box slot stays null.
constexpr SettingKey dialogText(Setting id, const char *name, SettingType type, const char *defaultValue,
                                TextField field = nullptr)
{
    return {id, name, type, defaultValue, SettingPlace::ProgramKey, false, true, field, nullptr};
}

// The reverse of dialogText(): the accessor is required and goes into the check box slot.
constexpr SettingKey dialogCheckBox(Setting id, const char *name, const char *defaultValue, CheckField field)
{
    return {id, name, SettingType::CheckBox, defaultValue, SettingPlace::ProgramKey, false, true, nullptr, field};
}

// Stored under the program key but not marked as edited by the dialog, so it has no accessor.
constexpr SettingKey programValue(Setting id, const char *name, SettingType type, const char *defaultValue)
{
    return {id, name, type, defaultValue, SettingPlace::ProgramKey, false, false, nullptr, nullptr};
}

// The type is fixed to Binary because tableIsConsistent() accepts protection for no other. Both
// accessors stay null even with `editedByDialog`, so code that goes by the accessors does not
// reach a password.
constexpr SettingKey password(Setting id, const char *name, bool editedByDialog = false)
{
    return {id, name, SettingType::Binary, "", SettingPlace::ProgramKey, true, editedByDialog, nullptr, nullptr};
}

// The one builder that places its rows under DisplayKey, which keyPath() goes by.
constexpr SettingKey displayNumber(Setting id, const char *name, const char *defaultValue)
{
    return {id, name, SettingType::Number, defaultValue, SettingPlace::DisplayKey, false, false, nullptr, nullptr};
}

using enum Setting;
using enum SettingType;

// Rows stand in the order of the Setting enum, so a new setting goes into both at the same
// position. The quoted names are the value names in the store: after changing one, what was saved
// under the old name is no longer found. They need not match the alert they serve: Flash3 is the
// flash switch of the Ping alert.
constexpr SettingKey kKeys[] = {
    dialogText(Username, "Username", Text, nullptr, member<&L::userName>),
    dialogText(ServerNum, "ServerNum", Number, "0"),
    password(Password, "Password", true),
    dialogText(Gta2Folder, "GTA2folder", Text, nullptr, member<&L::gta2Folder>),
    dialogCheckBox(Reconnect, "Reconnect", "0", member<&L::reconnect>),
    dialogCheckBox(MuteAlertSound, "chkMuteAlertSound", "0", member<&L::alertSoundMuted>),
    dialogCheckBox(NetPanel, "NETPANEL", "0", member<&L::netPanelEnabled>),
    dialogCheckBox(PingHost, "PingHost", "0", member<&L::pingHostEnabled>),
    dialogText(Location1SoundFile, "SoundLocation1", SoundFile, "", soundFile<AlertKind::Location1>),
    dialogText(Location2SoundFile, "SoundLocation2", SoundFile, "", soundFile<AlertKind::Location2>),
    dialogText(PingSoundFile, "SoundPing", SoundFile, "", soundFile<AlertKind::Ping>),
    dialogText(WordAlertSoundFile, "SoundWordAlert", SoundFile, "", soundFile<AlertKind::WordAlert>),
    dialogText(WordAlert, "txtWordAlert", Text, nullptr, member<&L::wordAlert>),
    dialogText(PrivmsgSoundFile, "SoundPrivmsg", SoundFile, "", soundFile<AlertKind::Privmsg>),
    dialogText(JoinSoundFile, "SoundJoin", SoundFile, "", soundFile<AlertKind::Join>),
    dialogText(Country, "Country", Text, nullptr, member<&L::countryCode>),
    dialogText(Location1, "Location1", Text, nullptr, member<&L::location1Code>),
    dialogText(Location2, "Location2", Text, "??", member<&L::location2Code>),
    dialogText(Ping, "Ping", Number, "150", member<&L::pingLimit>),
    dialogCheckBox(Flash1, "Flash1", "1", flash<AlertKind::Location1>),
    dialogCheckBox(Flash2, "Flash2", "1", flash<AlertKind::Location2>),
    dialogCheckBox(Flash3, "Flash3", "1", flash<AlertKind::Ping>),
    dialogCheckBox(Location1SoundOn, "chkSoundLocation1", "1", soundOn<AlertKind::Location1>),
    dialogCheckBox(Location2SoundOn, "chkSoundLocation2", "1", soundOn<AlertKind::Location2>),
    dialogCheckBox(PingSoundOn, "chkSoundPing", "1", soundOn<AlertKind::Ping>),
    dialogCheckBox(WordAlertSoundOn, "chkSoundWordAlert", "1", soundOn<AlertKind::WordAlert>),
    dialogCheckBox(PrivmsgSoundOn, "chkSoundPrivmsg", "1", soundOn<AlertKind::Privmsg>),
    dialogCheckBox(JoinSoundOn, "chkSoundJoin", "1", soundOn<AlertKind::Join>),
    dialogCheckBox(Timestamp, "Timestamp", "1", member<&L::timestamps>),
    dialogCheckBox(ConnectOnStartup, "ConnectOnStartup", "0", member<&L::connectOnStartup>),

    programValue(LobbyFolder, "LBfolder", Text, ""),
    programValue(HostPasswordOn, "chkHostPassword", CheckBox, "0"),
    programValue(HamachiOn, "chkHamachi", CheckBox, "0"),
    password(HostPassword, "HostPassword"),
    password(HamachiPassword, "HamachiPassword"),
    programValue(Comment, "Comment", Text, ""),
    programValue(HamachiNetwork, "HamachiNetwork", Text, ""),
    programValue(MapIndex, "map_index", Dword, "1"),
    programValue(KeptGta2PlayerName, "GTA2PlayerNameToWrite", Text, ""),

    programValue(Channel, "IRCChannel", Text, "#gta2lb"),
    programValue(ChannelKey, "IRCChannelKey", Text, "plinkus"),
    programValue(Port, "IRCPort", Number, "8067"),
    programValue(TlsPort, "IRCTlsPort", Number, "6697"),
    programValue(HelpSite, "HelpSite", Text, "https://anywherelobby.example.org"),
    programValue(HamachiSite, "HamachiSite", Text, "https://vpn.example.net"),
    programValue(PlaceholderPassword, "NickServPlaceholder", Text, "x"),

    // Geometry is applied only within its bounds, so missing reads as nothing to apply.
    displayNumber(Top, "Top", ""),
    displayNumber(Left, "Left", ""),
    displayNumber(Width, "Width", ""),
    displayNumber(Height, "Height", ""),
    displayNumber(WindowState, "WindowState", "2"),
    displayNumber(GamesSortKey, "lvLB(0).SortKey", "0"),
    displayNumber(GamesSortOrder, "lvLB(0).SortOrder", "0"),
    displayNumber(PlayersSortKey, "lvLB(1).SortKey", "0"),
    displayNumber(PlayersSortOrder, "lvLB(1).SortOrder", "0"),
    displayNumber(HostWindowState, "HostWindowState", ""),
    displayNumber(HostHeight, "HostHeight", ""),
    displayNumber(HostWidth, "HostWidth", ""),
    displayNumber(HostLeft, "HostLeft", ""),
    displayNumber(HostTop, "HostTop", ""),
};

// settingKey() indexes the table by the enum, and only binary values can hold a protected blob.
constexpr bool tableIsConsistent()
{
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        // Row 0 must be Setting(0), row 1 Setting(1) and so on; a swapped, doubled or skipped row
        // breaks the build.
        if (kKeys[i].id != Setting(i) || (kKeys[i].isProtected && kKeys[i].type != Binary))
            return false;
    }
    // The loop cannot notice rows missing at the end, so the count is compared too. HostTop has to
    // stay the last enumerator or be replaced here.
    return std::size(kKeys) == std::size_t(HostTop) + 1;
}
static_assert(tableIsConsistent());

} // namespace

QString SettingKey::keyPath() const
{
    return place == SettingPlace::DisplayKey ? LobbySettingsStore::displayKey() : LobbySettingsStore::programKey();
}

std::span<const SettingKey> settingKeys()
{
    // The table has static storage, so the span stays valid for the whole run.
    return kKeys;
}

const SettingKey &settingKey(Setting setting)
{
    // `setting` has to be a real enumerator; the static_assert ties each one up to HostTop to its
    // row.
    return kKeys[std::size_t(setting)];
}
