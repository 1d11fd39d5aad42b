#pragma once

#include <QString>

class LobbySettingsStore;

// Settings of the program key that no dialog shows; each has a default and is written only when changed.
enum class SessionSetting {
    Channel,             // IRCChannel, "#gta2lb"
    ChannelKey,          // IRCChannelKey, "plinkus"
    Port,                // IRCPort, "8067"
    HelpSite,            // HelpSite: scheme and host of the lobby's help web site
    HamachiSite,         // HamachiSite: Hamachi's download site
    PlaceholderPassword, // NickServPlaceholder, "x": sent when NickServ asks and no password is set
};

// The stored text, or the default when nothing is stored.
QString sessionSetting(LobbySettingsStore &store, SessionSetting setting);
QString sessionSettingDefault(SessionSetting setting);
QString sessionSettingName(SessionSetting setting);
// Writes only when `value` differs from what sessionSetting() reads now, so defaults stay unwritten.
// Throws LobbyError 26001 when the store refuses.
void setSessionSetting(LobbySettingsStore &store, SessionSetting setting, const QString &value);
