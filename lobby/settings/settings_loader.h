#pragma once

#include "settings/server_list.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class CountryTable;
class LobbySettingsStore;

// What the settings load hands to the lobby besides the record.
struct SettingsLoadResult {
    QStringList serverChoices;          // the non-empty server slots in slot order (the server drop-down)
    int serverChoice = 0;               // the position selected among them
    std::optional<qint16> serverIndex;  // set only when the stored ServerNum names a listed server
    std::optional<QString> gta2Name;    // GTA2's PlayerName (or the one kept for it); unset when not asked for
    QString ircName;                    // Username, or the GTA2 name; the caption shows it
    QString ircPassword;                // the stored Password; empty when none
    std::optional<QString> gta2Folder;  // the stored folder, ending with "/"; unset when none is stored
    std::optional<QString> countryCode; // unset: the user's country code stays as it was
    int countryRow = 0;                 // selected rows of the country table
    int location1Row = 0;
    int location2Row = 0;
};

// Reads the settings record and the run-time values from the store, as the settings dialog loads:
// defaults for what is missing, the system's country when no country is stored.
class SettingsLoader {
public:
    // `systemCountry` gives the country code the system names when none is stored; empty: the
    // platform's (Windows' location, the locale's territory on Linux).
    SettingsLoader(LobbySettingsStore &store, const CountryTable &countries, std::function<QString()> systemCountry = {});

    // When GTA2's PlayerName is read: always (the settings dialog shows it) or only when no Username is
    // stored (start-up: on Linux the read may have to wait for Wine).
    enum class Gta2NameRead { Always, WhenNoUsername };

    // Fills store.record() and returns the rest. `currentGta2Folder` stays in the record when no folder is stored.
    SettingsLoadResult load(const std::array<QString, kServerListSlots> &serverList, const QString &currentGta2Folder = {},
                            Gta2NameRead gta2NameRead = Gta2NameRead::Always);

    // Windows' location number to a country code: "12" AU, "70" EE, "176" NL, "191" PL, "242" UK; else empty.
    static QString nationCode(const QString &nation);

private:
    LobbySettingsStore &m_store;
    const CountryTable &m_countries;
    std::function<QString()> m_systemCountry;
};
