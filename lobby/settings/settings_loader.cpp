/*
 * Builds the settings record and the run-time values beside it from what the store holds. The
 * order in load() matters: the user name comes first because the word alert falls back to it, the
 * key table then drives loadField() for the values that stand alone, and the country row is
 * settled before the first location, which may copy it. Work is done on a local record that
 * replaces the store's own in a single assignment at the end.
 */
#include "settings_loader.h"

#include "common/country_table.h"
#include "platform/system_country.h"
#include "settings/kept_gta2_values.h"
#include "settings/lobby_settings_store.h"
#include "settings/registry_values.h"
#include "settings/setting_keys.h"
#include "settings/stored_number.h"

#include <QDir>

namespace {

const QString kGta2NetworkKey = QStringLiteral("software\\dma design ltd\\gta2\\network");

QString readOther(LobbySettingsStore &store, RegRoot root, const QString &key, const QString &name)
{
    return RegistryValues(store.registry()).read(root, key, name).toString();
}

// Empty text counts as missing here, so a key that has a default cannot read back as empty.
QString storedOrDefault(LobbySettingsStore &store, const SettingKey &key)
{
    const QString text = store.text(key.id);
    return text.isEmpty() ? key.defaultText() : text;
}

// Check boxes and numbers stand on their own: what is stored, converted, or the default. A sound path
// is its text. The record's other texts depend on other values and are worked out by load().
void loadField(LobbySettingsStore &store, const SettingKey &key, LobbySettings &record)
{
    switch (key.type) {
    case SettingType::CheckBox:
        // The text goes through storedNumber(), so "1", "2" and "-1" all read as checked, while
        // "0" and "abc" read as unchecked.
        key.checked(record) = storedNumber(storedOrDefault(store, key)) != 0;
        break;
    case SettingType::Number: {
        const QString text = store.text(key.id);
        // Written back as it reads: "0150" is 150, "abc" 0.
        key.text(record) = text.isEmpty() ? key.defaultText() : QString::number(storedNumber(text));
        break;
    }
    case SettingType::SoundFile:
        key.text(record) = storedOrDefault(store, key);
        break;
    // Other types are left alone, which is why the user name set before the table pass survives
    // it.
    default:
        break;
    }
}

} // namespace

SettingsLoader::SettingsLoader(LobbySettingsStore &store, const CountryTable &countries, std::function<QString()> systemCountry)
    : m_store(store)
    , m_countries(countries)
    , m_systemCountry(std::move(systemCountry))
{
    // Calling an empty std::function throws, so a default is installed here. It holds the store by
    // reference, as m_store does, so the store must outlive the loader.
    if (!m_systemCountry)
        m_systemCountry = [&store] { return systemCountryCode(store.registry()); };
}

QString SettingsLoader::nationCode(const QString &nation)
{
    return geoNationCode(nation);
}

SettingsLoadResult SettingsLoader::load(const std::array<QString, kServerListSlots> &serverList, const QString &currentGta2Folder,
                                        Gta2NameRead gta2NameRead)
{
    SettingsLoadResult result;
    LobbySettings record;
    LobbySettingsStore &store = m_store;

    for (const QString &entry : serverList) {
        // Empty slots are dropped, which shifts the positions: slots "a", "", "b" put "b" at
        // position 1. ServerNum is checked against this shortened list, not against the slots.
        if (!entry.isEmpty())
            result.serverChoices.append(entry);
    }
    const QString username = store.text(Setting::Username);
    // With a stored user name and WhenNoUsername, neither the kept name nor GTA2's registry is
    // read, and gta2Name stays unset.
    if (gta2NameRead == Gta2NameRead::Always || username.isEmpty()) {
        // A name GTA2's registry has not taken yet is newer than the one it holds.
        result.gta2Name = KeptGta2Values(store).playerName();
        if (!result.gta2Name)
            result.gta2Name = readOther(store, RegRoot::LocalMachine, kGta2NetworkKey, QStringLiteral("PlayerName"));
    }
    const int server = storedNumber(storedOrDefault(store, settingKey(Setting::ServerNum)));
    // A number outside the list, such as 5 with three servers, leaves serverChoice at 0 and
    // serverIndex unset, so the caller can tell a fallback from a stored choice.
    if (server >= 0 && server < result.serverChoices.size()) {
        result.serverChoice = server;
        result.serverIndex = qint16(server);
    }
    record.userName = username.isEmpty() ? result.gta2Name.value_or(QString()) : username;
    result.ircName = record.userName;
    result.ircPassword = store.readProtected(settingKey(Setting::Password).storedName());

    for (const SettingKey &key : settingKeys()) {
        // loadField() calls through these pointers, so a key without a field in the record has to
        // be skipped.
        if (key.editedByDialog && (key.checked || key.text))
            loadField(store, key, record);
    }

    record.wordAlert = store.text(Setting::WordAlert);
    if (record.wordAlert.isEmpty())
        record.wordAlert = result.ircName;

    record.gta2Folder = currentGta2Folder;
    // On Windows a stored "C:\GTA2" becomes "C:/GTA2/": the result promises forward slashes and a
    // trailing one.
    QString folder = QDir::fromNativeSeparators(store.text(Setting::Gta2Folder));
    if (!folder.isEmpty()) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        result.gta2Folder = folder;
        record.gta2Folder = folder;
    }

    const QString country = store.text(Setting::Country);
    if (!country.isEmpty()) {
        // A stored code that has no row leaves countryRow at 0 and countryCode unset. The system's
        // country is asked only when nothing is stored.
        const int row = m_countries.rowForCode(country, 0);
        if (row >= 0) {
            result.countryRow = row;
            result.countryCode = country;
        }
    } else {
        const QString mapped = m_systemCountry();
        const int row = mapped.isEmpty() ? -1 : m_countries.rowForCode(mapped, 1);
        if (row >= 0) {
            result.countryRow = row;
            result.countryCode = mapped;
        }
    }
    const QString location1 = store.text(Setting::Location1);
    // Without a stored first location the user's own country is taken. The second location instead
    // falls back to its table default. An unknown code ends at row 0 in both cases.
    result.location1Row = result.countryRow;
    if (!location1.isEmpty())
        result.location1Row = qMax(m_countries.rowForCode(location1, 0), 0);
    result.location2Row = qMax(m_countries.rowForCode(storedOrDefault(store, settingKey(Setting::Location2)), 0), 0);
    // The record's codes come from the rows, not from the stored text, so an unknown stored code
    // turns into the code of row 0.
    record.countryCode = m_countries.code(result.countryRow);
    record.location1Code = m_countries.code(result.location1Row);
    record.location2Code = m_countries.code(result.location2Row);

    store.record() = record;
    return result;
}
