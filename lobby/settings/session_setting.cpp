/*
 * Reads and writes single settings through the store, with the settings table supplying the
 * default wherever the stored text is empty.
 */
#include "session_setting.h"

#include "settings/lobby_settings_store.h"

QString sessionSettingDefault(SessionSetting setting)
{
    return settingKey(setting).defaultText();
}

QString sessionSettingName(SessionSetting setting)
{
    return settingKey(setting).storedName();
}

QString sessionSetting(LobbySettingsStore &store, SessionSetting setting)
{
    const QString value = store.text(setting);
    // A text stored as empty reads as the default too.
    return value.isEmpty() ? sessionSettingDefault(setting) : value;
}

void setSessionSetting(LobbySettingsStore &store, SessionSetting setting, const QString &value)
{
    if (sessionSetting(store, setting) != value)
        store.setText(setting, value);
}
