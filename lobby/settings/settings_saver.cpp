#include "settings_saver.h"

#include "settings/c_registry.h"
#include "settings/lobby_settings_store.h"

namespace {

const QString kGta2NetworkKey = QStringLiteral("software\\dma design ltd\\gta2\\network");

} // namespace

SettingsSaver::SettingsSaver(LobbySettingsStore &store)
    : m_store(store)
{
}

void SettingsSaver::save(const SettingsForm &form, SettingsRunValues &run)
{
    LobbySettingsStore &store = m_store;
    const LobbySettings &r = form.record;
    const auto text = [&store](const char *name, const QString &value) { store.setProgramText(QLatin1String(name), value); };
    const auto check = [&store](const char *name, int value) { store.setProgramText(QLatin1String(name), QString::number(value)); };
    // A sound once chosen cannot be cleared here: an empty path is not written.
    const auto sound = [&store](const char *name, const QString &path) {
        if (!path.isEmpty())
            store.setProgramText(QLatin1String(name), path);
    };

    m_step = 1;
    run.wantedNick = r.Username;
    run.gta2Folder = r.GTA2folder;
    run.serverIndex = qint16(form.serverChoice);

    m_step = 2;
    cRegistry gta2(store.registry());
    gta2.ClassKey = RegRoot::LocalMachine;
    gta2.SectionKey = kGta2NetworkKey;
    gta2.ValueKey = QStringLiteral("PlayerName");
    gta2.ValueType = RegType::Sz;
    gta2.setValue(form.gta2Name);

    m_step = 3;
    text("Username", r.Username);
    text("ServerNum", QString::number(form.serverChoice));
    run.ircPassword = form.password;
    if (!form.password.isEmpty())
        store.WriteProtected(QStringLiteral("Password"), form.password);
    else if (store.hasProgramValue(QStringLiteral("Password")))
        store.deleteProgramValue(QStringLiteral("Password"));
    text("GTA2Folder", r.GTA2folder);
    check("Reconnect", r.Reconnect);
    check("chkMuteAlertSound", r.chkMuteAlertSound);
    check("NETPANEL", r.NETPANEL);
    check("PingHost", r.PingHost);
    sound("SoundLocation1", r.SoundLocation1);
    sound("SoundLocation2", r.SoundLocation2);
    sound("SoundPing", r.SoundPing);
    sound("SoundWordAlert", r.SoundWordAlert);
    text("txtWordAlert", r.txtWordAlert);
    sound("SoundPrivmsg", r.SoundPrivmsg);
    sound("SoundJoin", r.SoundJoin);
    text("Country", r.Country);
    run.countryCode = store.programText(QStringLiteral("Country"));
    text("Location1", r.Location1);
    text("Location2", r.Location2);
    text("Ping", r.Ping);
    check("Flash1", r.Flash1);
    check("Flash2", r.Flash2);
    check("Flash3", r.Flash3);
    check("chkSoundLocation1", r.chkSoundLocation1);
    check("chkSoundLocation2", r.chkSoundLocation2);
    check("chkSoundPing", r.chkSoundPing);
    check("chkSoundWordAlert", r.chkSoundWordAlert);
    check("chkSoundPrivmsg", r.chkSoundPrivmsg);
    check("chkSoundJoin", r.chkSoundJoin);
    check("timestamp", r.Timestamp);
    check("ConnectOnStartup", r.ConnectOnStartup);

    LobbySettings stored = r;
    // Sound paths the dialog could not clear are still the stored ones.
    struct SoundField {
        QString LobbySettings::*field;
        const char *name;
    };
    static constexpr SoundField soundFields[] = {
        {&LobbySettings::SoundLocation1, "SoundLocation1"}, {&LobbySettings::SoundLocation2, "SoundLocation2"},
        {&LobbySettings::SoundPing, "SoundPing"},           {&LobbySettings::SoundWordAlert, "SoundWordAlert"},
        {&LobbySettings::SoundPrivmsg, "SoundPrivmsg"},     {&LobbySettings::SoundJoin, "SoundJoin"},
    };
    for (const SoundField &sound : soundFields) {
        if ((stored.*sound.field).isEmpty())
            stored.*sound.field = store.programText(QLatin1String(sound.name));
    }
    store.record() = stored;
}
