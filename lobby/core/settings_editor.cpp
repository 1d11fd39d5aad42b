/*
 * Moves settings between the store, the dialog's form and the running modules. Loading passes on
 * what the loader found; saving writes the form first and applies the values afterwards, so a
 * refused save leaves the later ones untouched. The services are held by reference and must
 * outlive the editor.
 */
#include "settings_editor.h"

#include "common/local_player.h"
#include "gta2/gta2_install.h"
#include "irc/chat_log.h"
#include "irc/irc_session.h"
#include "platform/kept_gta2_values_text.h"
#include "settings/lobby_settings_store.h"

SettingsEditor::SettingsEditor(Services services, std::function<QString()> systemCountry, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_systemCountry(std::move(systemCountry))
{
}

SettingsLoadResult SettingsEditor::load(SettingsLoader::Gta2NameRead gta2NameRead)
{
    Services &s = m_services;
    SettingsLoader loader(s.store, s.countries, m_systemCountry);
    const SettingsLoadResult result = loader.load(s.session.serverList(), s.gta2.folder(), gta2NameRead);
    // An empty optional leaves the module's present value alone; the password has no such case and
    // is replaced on each load.
    if (result.serverIndex)
        s.session.setServerIndex(*result.serverIndex);
    s.session.setPassword(result.ircPassword);
    if (result.gta2Folder)
        s.gta2.setFolder(*result.gta2Folder);
    if (result.gta2Name)
        s.gta2.setPlayerName(*result.gta2Name);
    if (result.countryCode)
        s.player.setCountryCode(*result.countryCode);
    emit nickToShow(result.ircName);
    return result;
}

void SettingsEditor::save(const SettingsForm &form)
{
    Services &s = m_services;
    // Declared outside the try so that what the saver filled in before throwing still reaches the
    // catch block.
    SettingsRunValues run;
    try {
        SettingsSaver(s.store).save(form, run);
    } catch (...) {
        // The nick, the folder and the server are taken before anything is written.
        applyFirstValues(run);
        throw;
    }
    applyFirstValues(run);
    s.gta2.setPlayerName(form.gta2Name);
    s.session.setPassword(run.ircPassword);
    s.player.setCountryCode(run.countryCode);
    // Read back from the record, so this has to come after the save.
    s.chat.setTimestamps(s.store.record().timestamps);
    if (!s.session.isTcpConnected())
        emit nickToShow(run.wantedNick);
    if (run.gta2NameKept)
        s.chat.show(ChatColour::Red, keptGta2ValuesText());
}

void SettingsEditor::applyFirstValues(const SettingsRunValues &run)
{
    m_services.session.setWantedNick(run.wantedNick);
    m_services.gta2.setFolder(run.gta2Folder);
    m_services.session.setServerIndex(run.serverIndex);
}
