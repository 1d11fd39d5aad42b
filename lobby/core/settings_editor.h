#pragma once

#include "settings/settings_loader.h"
#include "settings/settings_saver.h"

#include <QObject>
#include <functional>

class ChatLog;
class CountryTable;
class Gta2Install;
class IrcSession;
class LobbySettingsStore;
class LocalPlayer;

// The settings dialog without its widgets: its load reads the record and the run-time values from the
// store and hands them to the modules that use them; its OK stores the form and hands the new values on
// at once (the wanted nick, the server, the password, the GTA2 folder and name, the country, the time
// stamps; the alerts read the record). A player name GTA2's registry does not take is kept for it,
// with one chat line saying so.
class SettingsEditor : public QObject {
    Q_OBJECT

public:
    struct Services {
        LobbySettingsStore &store;
        const CountryTable &countries;
        IrcSession &session;
        Gta2Install &gta2;
        LocalPlayer &player;
        ChatLog &chat;
    };
    // `systemCountry`: as SettingsLoader takes it (empty: the platform's).
    explicit SettingsEditor(Services services, std::function<QString()> systemCountry = {}, QObject *parent = nullptr);

    // Throws LobbyError when the store cannot be read as far as the load goes; what was read by then
    // has been handed on. At start-up GTA2's player name is read only when no nick is stored.
    SettingsLoadResult load(SettingsLoader::Gta2NameRead gta2NameRead = SettingsLoader::Gta2NameRead::Always);
    // Throws LobbyError (26001 for a value the lobby's own settings refuse); what was stored before stays stored.
    void save(const SettingsForm &form);

signals:
    // The nick the caption should name: the stored one at the load, the wanted one after an OK while
    // signed out (signed in, the caption names the nick in use).
    void nickToShow(const QString &nick);

private:
    void applyFirstValues(const SettingsRunValues &run);

    Services m_services;
    std::function<QString()> m_systemCountry;
};
