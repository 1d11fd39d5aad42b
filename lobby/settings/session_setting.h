#pragma once

#include <QString>

class LobbySettingsStore;

// Settings of the program key that no dialog shows; each has a default and is written only when changed.
enum class SessionSetting {
    Channel,             // IRCChannel, "#gta2lb"
    ChannelKey,          // IRCChannelKey
    Port,                // IRCPort, "8067"
    HelpSite,            // HelpSite: scheme and host of the lobby's help web site
    HamachiSite,         // HamachiSite: Hamachi's download site
    PlaceholderPassword, // NickServPlaceholder: sent when NickServ asks and no password is set
};

QString sessionSetting(LobbySettingsStore &store, SessionSetting setting);
QString sessionSettingDefault(SessionSetting setting);
