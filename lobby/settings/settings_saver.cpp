#include "settings_saver.h"

#include "settings/kept_gta2_values.h"
#include "settings/lobby_settings_store.h"

SettingsSaver::SettingsSaver(LobbySettingsStore &store)
    : m_store(store)
{
}

void SettingsSaver::save(const SettingsForm &form, SettingsRunValues &run)
{
    const LobbySettings &r = form.record;
    run.wantedNick = r.userName;
    run.gta2Folder = r.gta2Folder;
    run.serverIndex = qint16(form.serverChoice);

    // GTA2's registry may not be usable yet (on Linux: no Wine prefix); the lobby's own settings never wait for it.
    run.gta2NameKept = KeptGta2Values(m_store).writePlayerName(form.gta2Name) == KeptGta2Values::Outcome::Kept;

    for (const SettingKey &key : settingKeys()) {
        if (key.editedByDialog)
            storeValue(key, form, run);
    }

    LobbySettings stored = r;
    // Sound paths the dialog could not clear are still the stored ones.
    for (const SettingKey &key : settingKeys()) {
        if (key.editedByDialog && key.type == SettingType::SoundFile && key.text(stored).isEmpty())
            key.text(stored) = m_store.text(key.id);
    }
    m_store.record() = stored;
}

void SettingsSaver::storeValue(const SettingKey &key, const SettingsForm &form, SettingsRunValues &run)
{
    switch (key.id) {
    case Setting::ServerNum:
        m_store.setText(key.id, QString::number(form.serverChoice));
        return;
    case Setting::Password:
        run.ircPassword = form.password;
        if (!form.password.isEmpty())
            m_store.writeProtected(key.storedName(), form.password);
        else if (m_store.hasProgramValue(key.storedName()))
            m_store.deleteProgramValue(key.storedName());
        return;
    case Setting::Country:
        m_store.setText(key.id, form.record.countryCode);
        run.countryCode = m_store.text(key.id);
        return;
    default:
        break;
    }
    if (key.checked) {
        m_store.setText(key.id, key.checkedOf(form.record) ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    }
    const QString &text = key.textOf(form.record);
    // A sound once chosen cannot be cleared here: an empty path is not written.
    if (key.type == SettingType::SoundFile && text.isEmpty())
        return;
    m_store.setText(key.id, text);
}
