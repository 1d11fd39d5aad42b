#pragma once

#include "settings/setting_keys.h"

#include <QString>

class LobbySettingsStore;

// Settings of the program key that no dialog shows (Setting::Channel, ChannelKey, Port, TlsPort, HelpSite,
// HamachiSite, PlaceholderPassword); each has its default in the settings table and is written only
// when changed.
using SessionSetting = Setting;

// The stored text, or the table's default when nothing is stored.
QString sessionSetting(LobbySettingsStore &store, SessionSetting setting);
QString sessionSettingDefault(SessionSetting setting);
QString sessionSettingName(SessionSetting setting);
// Writes only when `value` differs from what sessionSetting() reads now, so defaults stay unwritten.
// Throws LobbyError 26001 when the store refuses.
void setSessionSetting(LobbySettingsStore &store, SessionSetting setting, const QString &value);
