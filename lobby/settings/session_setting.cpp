#include "session_setting.h"

#include "settings/lobby_settings_store.h"

namespace {

struct Entry {
    const char *name;
    const char *defaultValue;
};

Entry entryFor(SessionSetting setting)
{
    switch (setting) {
    case SessionSetting::Channel:
        return {"IRCChannel", "#gta2lb"};
    case SessionSetting::ChannelKey:
        return {"IRCChannelKey", "plinkus"};
    case SessionSetting::Port:
        return {"IRCPort", "8067"};
    case SessionSetting::HelpSite:
        return {"HelpSite", "https://anywherelobby.example.org"};
    case SessionSetting::HamachiSite:
        return {"HamachiSite", "https://vpn.example.net"};
    case SessionSetting::PlaceholderPassword:
        return {"NickServPlaceholder", "x"};
    }
    return {"", ""};
}

} // namespace

QString sessionSettingDefault(SessionSetting setting)
{
    return QString::fromLatin1(entryFor(setting).defaultValue);
}

QString sessionSettingName(SessionSetting setting)
{
    return QString::fromLatin1(entryFor(setting).name);
}

QString sessionSetting(LobbySettingsStore &store, SessionSetting setting)
{
    const QString value = store.programText(sessionSettingName(setting));
    return value.isEmpty() ? sessionSettingDefault(setting) : value;
}

void setSessionSetting(LobbySettingsStore &store, SessionSetting setting, const QString &value)
{
    if (sessionSetting(store, setting) != value)
        store.setProgramText(sessionSettingName(setting), value);
}
