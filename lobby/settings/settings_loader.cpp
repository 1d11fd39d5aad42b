#include "settings_loader.h"

#include "common/country_table.h"
#include "settings/c_registry.h"
#include "settings/lobby_settings_store.h"
#include "settings/stored_number.h"

#include <QDir>
#include <QHash>

namespace {

const QString kGta2NetworkKey = QStringLiteral("software\\dma design ltd\\gta2\\network");
const QString kGeoKey = QStringLiteral("Control Panel\\International\\Geo");

QString readOther(LobbySettingsStore &store, RegRoot root, const QString &key, const QString &name)
{
    cRegistry reg(store.registry());
    reg.ClassKey = root;
    reg.SectionKey = key;
    reg.ValueKey = name;
    return reg.Value().toString();
}

// A check box: checked or not as stored, `missing` when nothing is.
int checkBox(LobbySettingsStore &store, const QString &name, int missing)
{
    const QString text = store.programText(name);
    return text.isEmpty() ? missing : (storedNumber(text) != 0 ? 1 : 0);
}

} // namespace

SettingsLoader::SettingsLoader(LobbySettingsStore &store, const CountryTable &countries)
    : m_store(store)
    , m_countries(countries)
{
}

QString SettingsLoader::nationCode(const QString &nation)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("12"), QStringLiteral("AU")},  {QStringLiteral("70"), QStringLiteral("EE")},
        {QStringLiteral("176"), QStringLiteral("NL")}, {QStringLiteral("191"), QStringLiteral("PL")},
        {QStringLiteral("242"), QStringLiteral("UK")},
    };
    return codes.value(nation);
}

SettingsLoadResult SettingsLoader::load(const std::array<QString, kServerListSlots> &serverList, const QString &currentGta2Folder,
                                        Gta2NameRead gta2NameRead)
{
    SettingsLoadResult result;
    LobbySettings record;
    LobbySettingsStore &store = m_store;

    m_step = 3;
    for (const QString &entry : serverList) {
        if (!entry.isEmpty())
            result.serverChoices.append(entry);
    }
    m_step = 4;
    const QString username = store.programText(QStringLiteral("Username"));
    if (gta2NameRead == Gta2NameRead::Always || username.isEmpty())
        result.gta2Name = readOther(store, RegRoot::LocalMachine, kGta2NetworkKey, QStringLiteral("PlayerName"));
    m_step = 5;
    const QString serverNum = store.programText(QStringLiteral("ServerNum"));
    const int server = storedNumber(serverNum);
    if (server >= 0 && server < result.serverChoices.size()) {
        result.serverChoice = server;
        result.serverIndex = qint16(server);
    }
    m_step = 6;
    record.Username = username.isEmpty() ? result.gta2Name.value_or(QString()) : username;
    result.ircName = record.Username;
    m_step = 7;
    result.ircPassword = store.ReadProtected(QStringLiteral("Password"));
    m_step = 8;
    record.PingHost = checkBox(store, QStringLiteral("PingHost"), 0);
    record.NETPANEL = checkBox(store, QStringLiteral("NETPANEL"), 0);
    record.Reconnect = checkBox(store, QStringLiteral("Reconnect"), 0);
    record.chkMuteAlertSound = checkBox(store, QStringLiteral("chkMuteAlertSound"), 0);
    m_step = 9;
    record.SoundLocation1 = store.programText(QStringLiteral("SoundLocation1"));
    record.SoundLocation2 = store.programText(QStringLiteral("SoundLocation2"));
    record.SoundPing = store.programText(QStringLiteral("SoundPing"));
    record.SoundWordAlert = store.programText(QStringLiteral("SoundWordAlert"));
    record.SoundPrivmsg = store.programText(QStringLiteral("SoundPrivmsg"));
    record.SoundJoin = store.programText(QStringLiteral("SoundJoin"));
    m_step = 10;
    record.txtWordAlert = store.programText(QStringLiteral("txtWordAlert"));
    if (record.txtWordAlert.isEmpty())
        record.txtWordAlert = result.ircName;
    m_step = 11;
    record.GTA2folder = currentGta2Folder;
    QString folder = QDir::fromNativeSeparators(store.programText(QStringLiteral("GTA2folder")));
    if (!folder.isEmpty()) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        result.gta2Folder = folder;
        record.GTA2folder = folder;
    }
    m_step = 12;
    const QString country = store.programText(QStringLiteral("Country"));
    if (!country.isEmpty()) {
        const int row = m_countries.rowForCode(country, 0);
        if (row >= 0) {
            result.countryRow = row;
            result.countryCode = country;
        }
    } else {
        const QString mapped = nationCode(readOther(store, RegRoot::CurrentUser, kGeoKey, QStringLiteral("Nation")));
        const int row = mapped.isEmpty() ? -1 : m_countries.rowForCode(mapped, 1);
        if (row >= 0) {
            result.countryRow = row;
            result.countryCode = mapped;
        }
    }
    m_step = 13;
    const QString location1 = store.programText(QStringLiteral("Location1"));
    result.location1Row = result.countryRow;
    if (!location1.isEmpty())
        result.location1Row = qMax(m_countries.rowForCode(location1, 0), 0);
    m_step = 14;
    result.location2Row = qMax(m_countries.rowForCode(store.programText(QStringLiteral("Location2")), 0), 0);
    record.Country = m_countries.code(result.countryRow);
    record.Location1 = m_countries.code(result.location1Row);
    record.Location2 = m_countries.code(result.location2Row);
    m_step = 15;
    const QString ping = store.programText(QStringLiteral("Ping"));
    record.Ping = ping.isEmpty() ? QStringLiteral("150") : QString::number(storedNumber(ping));
    m_step = 16;
    record.Flash1 = checkBox(store, QStringLiteral("Flash1"), 1);
    record.Flash2 = checkBox(store, QStringLiteral("Flash2"), 1);
    record.Flash3 = checkBox(store, QStringLiteral("Flash3"), 1);
    record.chkSoundLocation1 = checkBox(store, QStringLiteral("chkSoundLocation1"), 1);
    record.chkSoundLocation2 = checkBox(store, QStringLiteral("chkSoundLocation2"), 1);
    record.chkSoundPing = checkBox(store, QStringLiteral("chkSoundPing"), 1);
    record.chkSoundWordAlert = checkBox(store, QStringLiteral("chkSoundWordAlert"), 1);
    record.chkSoundPrivmsg = checkBox(store, QStringLiteral("chkSoundPrivmsg"), 1);
    record.chkSoundJoin = checkBox(store, QStringLiteral("chkSoundJoin"), 1);
    record.Timestamp = checkBox(store, QStringLiteral("Timestamp"), 1);
    record.ConnectOnStartup = checkBox(store, QStringLiteral("ConnectOnStartup"), 0);

    store.record() = record;
    return result;
}
