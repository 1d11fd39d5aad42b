/*
 * Checks the path of the lobby's settings between the store, the record and the dialog. A test
 * fills a LobbySettingsStore, runs SettingsLoader over it and compares the SettingsLoadResult and
 * the store's record, or fills a SettingsForm, runs SettingsSaver and looks at what reached
 * settings.reg, the run values and GTA2's registry. The tests share one temporary directory, and
 * init removes settings.reg so that no values carry over. makeStore must come first, because it
 * sets m_gta2, through which GTA2's values are planted and read. Several tests chain save and load
 * to prove that the two agree.
 */
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "fake_data_protector.h"
#include "settings/builtin_servers.h"
#include "settings/kept_gta2_values.h"
#include "settings/lobby_settings_store.h"
#include "settings/memory_registry.h"
#include "settings/settings_loader.h"
#include "platform/system_country.h"
#include "settings/setting_keys.h"
#include "settings/settings_saver.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kGta2Key = QStringLiteral("software\\dma design ltd\\gta2\\network");
const QString kGeoKey = QStringLiteral("Control Panel\\International\\Geo");

// Builds the slot array that a lobby without a server file would have: built-in servers first, the
// slots after them left as empty strings by the array's default construction. The copy relies on
// the built-in list being no longer than kServerListSlots.
std::array<QString, kServerListSlots> builtinSlots()
{
    std::array<QString, kServerListSlots> slots_;
    std::copy(builtinServers().begin(), builtinServers().end(), slots_.begin());
    return slots_;
}

// The marker keeps an absent value apart from a present but empty one, which a test row comparing
// plain text could not otherwise tell.
QString optionalText(const std::optional<QString> &value)
{
    return value ? *value : QStringLiteral("<unset>");
}

// One field of the load's outcome, by name, as text.
QString fieldOf(const SettingsLoadResult &r, const LobbySettings &s, const QString &field)
{
    const QHash<QString, QString> fields = {
        {QStringLiteral("serverIndex"), r.serverIndex ? QString::number(*r.serverIndex) : QStringLiteral("<unset>")},
        {QStringLiteral("serverChoice"), QString::number(r.serverChoice)},
        {QStringLiteral("ircName"), r.ircName},
        {QStringLiteral("ircPassword"), r.ircPassword},
        {QStringLiteral("gta2Folder"), optionalText(r.gta2Folder)},
        {QStringLiteral("countryCode"), optionalText(r.countryCode)},
        {QStringLiteral("rows"), QStringLiteral("%1 %2 %3").arg(r.countryRow).arg(r.location1Row).arg(r.location2Row)},
        {QStringLiteral("Country"), s.countryCode},
        {QStringLiteral("Location1"), s.location1Code},
        {QStringLiteral("Location2"), s.location2Code},
        {QStringLiteral("GTA2folder"), s.gta2Folder},
        {QStringLiteral("Ping"), s.pingLimit},
        {QStringLiteral("Timestamp"), QString::number(s.timestamps)},
        {QStringLiteral("Flash1"), QString::number(s.alert(AlertKind::Location1).flash)},
        {QStringLiteral("PingHost"), QString::number(s.pingHostEnabled)},
        {QStringLiteral("Reconnect"), QString::number(s.reconnect)},
        {QStringLiteral("chkSoundJoin"), QString::number(s.alert(AlertKind::Join).soundOn)},
        {QStringLiteral("txtWordAlert"), s.wordAlert},
        {QStringLiteral("SoundPing"), s.alert(AlertKind::Ping).soundFile},
    };
    // Stops on a misspelt name. Where asserts are compiled out, value() returns an empty string
    // for it instead.
    Q_ASSERT(fields.contains(field));
    return fields.value(field);
}

// The record by meaning, one "name=value" a line, with the password and server the load gives beside it.
QStringList describe(const SettingsLoadResult &r, const LobbySettings &s)
{
    const auto on = [](bool checked) { return QString::number(int(checked)); };
    // The order of these lines is the order of the expected lists in storedFileKeepsItsBytes_data,
    // which are compared entry by entry.
    QStringList lines = {
        QStringLiteral("userName=") + s.userName,
        QStringLiteral("password=") + r.ircPassword,
        QStringLiteral("serverChoice=") + QString::number(r.serverChoice),
        QStringLiteral("gta2Folder=") + s.gta2Folder,
        QStringLiteral("countryCode=") + s.countryCode,
        QStringLiteral("location1Code=") + s.location1Code,
        QStringLiteral("location2Code=") + s.location2Code,
        QStringLiteral("pingLimit=") + s.pingLimit,
        QStringLiteral("pingHostEnabled=") + on(s.pingHostEnabled),
        QStringLiteral("netPanelEnabled=") + on(s.netPanelEnabled),
        QStringLiteral("reconnect=") + on(s.reconnect),
        QStringLiteral("connectOnStartup=") + on(s.connectOnStartup),
        QStringLiteral("timestamps=") + on(s.timestamps),
        QStringLiteral("alertSoundMuted=") + on(s.alertSoundMuted),
        QStringLiteral("wordAlert=") + s.wordAlert,
    };
    // Looked up by the row number in s.alerts, so the order must follow that array and there must
    // be a name for each of its kAlertKinds rows.
    const char *const names[] = {"location1", "location2", "ping", "wordAlert", "privmsg", "join"};
    for (std::size_t row = 0; row < kAlertKinds; ++row) {
        const AlertRow &alert = s.alerts[row];
        // Both values go into one arg call, so a percent sign and digit inside a sound path are
        // not taken for a placeholder. An empty path leaves its space behind, which is why some
        // expected lines have two spaces before flash or end in one.
        QString line = QLatin1String(names[row]) + QStringLiteral(" sound=%1 %2").arg(on(alert.soundOn), alert.soundFile);
        // Only the location and ping rows store a flash.
        if (row <= std::size_t(AlertKind::Ping))
            line += QStringLiteral(" flash=") + on(alert.flash);
        lines << line;
    }
    return lines;
}

} // namespace

class TestSettingsLoader : public QObject {
    Q_OBJECT

private:
    // GTA2's registry, refusing writes while `refusing` is set.
    class Gta2Registry : public MemoryRegistry {
    public:
        bool refusing = false;
        // Refuses by returning false and leaving the old value alone; reads are not affected, so a
        // test can still see what GTA2 holds.
        bool write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value) override
        {
            return !refusing && MemoryRegistry::write(root, keyPath, name, value);
        }
    };

    QTemporaryDir m_dir;
    // Not owned: it points into the store made last by makeStore and dangles once that store is
    // destroyed, so use it only while the test's store is alive.
    Gta2Registry *m_gta2 = nullptr;
    CountryTable m_countries;

    std::unique_ptr<LobbySettingsStore> makeStore(bool withGta2Registry = true)
    {
        auto gta2 = withGta2Registry ? std::make_unique<Gta2Registry>() : nullptr;
        // Taken before the move on the next line, which leaves gta2 empty. The store then owns the
        // registry.
        m_gta2 = gta2.get();
        return std::make_unique<LobbySettingsStore>(m_dir.path(), nullptr, std::move(gta2), std::make_unique<FakeDataProtector>(),
                                                    LobbySettingsStore::Notify());
    }
    // "Name=text" or "Name=dword:N" into the program key.
    static void storeValues(LobbySettingsStore &store, const QStringList &values)
    {
        for (const QString &pair : values) {
            const QString name = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            // The prefix is six characters long, so dword:90 becomes the number 90. It goes to the
            // registry directly because setProgramText stores text.
            if (value.startsWith(QStringLiteral("dword:")))
                store.registry().write(RegRoot::CurrentUser, LobbySettingsStore::programKey(), name,
                                       {RegType::Dword, QVariant::fromValue(value.mid(6).toUInt())});
            else
                store.setProgramText(name, value);
        }
    }
    QString programText(LobbySettingsStore &store, const QString &name) { return store.programText(name); }
    // The Windows location, whatever the platform: these cases run on the location numbers.
    static std::function<QString()> windowsLocation(LobbySettingsStore &store)
    {
        // Holds the store by reference and asks it when called, so the store must outlive the
        // loader given this function. A Nation value planted before the load is therefore found.
        return [&store] { return windowsLocationCode(store.registry()); };
    }

private slots:
    // Runs before each test and each data row. The file has to go before makeStore is called, or
    // the new store would find the values of the previous row.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("settings.reg")));
    }

    void emptyStoreGivesDefaults()
    {
        auto store = makeStore();
        // The only value planted. With no nick stored, the name passes from GTA2 to gta2Name, then
        // to the IRC nick, and on to the word alert, so Ped appears in each of them below.
        m_gta2->write(RegRoot::LocalMachine, kGta2Key, QStringLiteral("PlayerName"), {RegType::Sz, QStringLiteral("Ped")});
        SettingsLoader loader(*store, m_countries, windowsLocation(*store));
        // The second argument is the folder to fall back on: the record takes it, while gta2Folder
        // in the result stays unset to show that nothing was stored.
        const SettingsLoadResult r = loader.load(builtinSlots(), QStringLiteral("/games/gta2/"));
        const LobbySettings &s = store->record();

        QCOMPARE(r.serverChoices.size(), kBuiltinServerCount);
        QCOMPARE(*r.serverIndex, qint16(0)); // a missing ServerNum reads as 0
        QCOMPARE(r.gta2Name, std::optional<QString>(QStringLiteral("Ped")));
        QCOMPARE(r.ircName, QStringLiteral("Ped"));
        QCOMPARE(r.ircPassword, QString());
        QVERIFY(!r.gta2Folder);
        QVERIFY(!r.countryCode);
        QCOMPARE(s.gta2Folder, QStringLiteral("/games/gta2/"));
        QCOMPARE(s.userName, QStringLiteral("Ped"));
        QCOMPARE(s.wordAlert, QStringLiteral("Ped"));
        QCOMPARE(s.countryCode, QStringLiteral("??"));
        QCOMPARE(s.location1Code, QStringLiteral("??"));
        QCOMPARE(s.location2Code, QStringLiteral("??"));
        QCOMPARE(s.pingLimit, QStringLiteral("150"));
        // Booleans add up as 0 or 1, so 0 means that none of the five is on; the sums of 3 and 6
        // below mean that each box counted there is on.
        QCOMPARE(s.pingHostEnabled + s.netPanelEnabled + s.reconnect + s.alertSoundMuted + s.connectOnStartup, 0);
        QCOMPARE(s.timestamps, true);
        QCOMPARE(s.alert(AlertKind::Location1).flash + s.alert(AlertKind::Location2).flash + s.alert(AlertKind::Ping).flash, 3);
        QCOMPARE(s.alert(AlertKind::Location1).soundOn + s.alert(AlertKind::Location2).soundOn + s.alert(AlertKind::Ping).soundOn + s.alert(AlertKind::WordAlert).soundOn + s.alert(AlertKind::Privmsg).soundOn + s.alert(AlertKind::Join).soundOn, 6);
        QVERIFY(s.alert(AlertKind::Location1).soundFile.isEmpty() && s.alert(AlertKind::Location2).soundFile.isEmpty() && s.alert(AlertKind::Ping).soundFile.isEmpty() && s.alert(AlertKind::WordAlert).soundFile.isEmpty()
                && s.alert(AlertKind::Privmsg).soundFile.isEmpty() && s.alert(AlertKind::Join).soundFile.isEmpty());
        // Loading stores nothing.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("settings.reg"))));
    }

    // A row gives Name=value pairs for the store, a Windows location number or empty text for
    // none, the field name for fieldOf and its expected text. Because a row checks one field, the
    // same stored values may appear twice to show two effects.
    void loads_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("nation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        QTest::newRow("timestamp written lower-case") << QStringList{QStringLiteral("timestamp=0")} << QString() << "Timestamp" << "0";
        // Two things at once: the value is found under another spelling, and the missing separator
        // is added. The next row shows that an existing one is not doubled.
        QTest::newRow("GTA2Folder read as GTA2folder") << QStringList{QStringLiteral("GTA2Folder=/games/GTA2")} << QString()
                                                       << "gta2Folder" << "/games/GTA2/";
        QTest::newRow("folder already ends in a separator") << QStringList{QStringLiteral("GTA2folder=/opt/gta2/")} << QString()
                                                            << "GTA2folder" << "/opt/gta2/";
        // The built-in list has 8 servers, so 7 is the last position and 8 is already past it.
        QTest::newRow("ServerNum in range") << QStringList{QStringLiteral("ServerNum=7")} << QString() << "serverIndex" << "7";
        QTest::newRow("ServerNum as DWORD") << QStringList{QStringLiteral("ServerNum=dword:3")} << QString() << "serverIndex" << "3";
        QTest::newRow("ServerNum past the list") << QStringList{QStringLiteral("ServerNum=8")} << QString() << "serverIndex" << "<unset>";
        // The result keeps two answers apart: serverIndex stays unset for a number out of range,
        // while serverChoice falls back to 0, the first entry.
        QTest::newRow("ServerNum past the list selects the first") << QStringList{QStringLiteral("ServerNum=19")} << QString()
                                                                   << "serverChoice" << "0";
        QTest::newRow("ServerNum negative") << QStringList{QStringLiteral("ServerNum=-1")} << QString() << "serverIndex" << "<unset>";
        // 176 on its own gives row 156, the row NL has further down, so DE can only come from the
        // stored value.
        QTest::newRow("stored country wins over the location") << QStringList{QStringLiteral("Country=DE")} << "176" << "countryCode" << "DE";
        // The three numbers are the rows of Country, Location1 and Location2. Location1 follows
        // the country when it has no value of its own, while Location2 stays at row 0.
        QTest::newRow("Bahamas selects its first row") << QStringList{QStringLiteral("Country=BS")} << QString() << "rows" << "17 17 0";
        QTest::newRow("unknown stored country") << QStringList{QStringLiteral("Country=XX")} << QString() << "countryCode" << "<unset>";
        QTest::newRow("stored ?? is row 0") << QStringList{QStringLiteral("Country=??")} << QString() << "countryCode" << "??";
        QTest::newRow("Nation 12") << none << "12" << "countryCode" << "AU";
        QTest::newRow("Nation 70") << none << "70" << "countryCode" << "EE";
        QTest::newRow("Nation 176") << none << "176" << "rows" << "156 156 0";
        QTest::newRow("Nation 191") << none << "191" << "Country" << "PL";
        QTest::newRow("Nation 242") << none << "242" << "countryCode" << "UK";
        QTest::newRow("Nation not listed") << none << "94" << "countryCode" << "<unset>";
        QTest::newRow("Nation not listed shows Somewhere") << none << "94" << "Country" << "??";
        QTest::newRow("Location1 of its own") << QStringList{QStringLiteral("Country=NL"), QStringLiteral("Location1=AW")} << QString()
                                              << "rows" << "156 13 0";
        QTest::newRow("Location2 unknown") << QStringList{QStringLiteral("Location2=QQ")} << QString() << "Location2" << "??";
        QTest::newRow("Location2") << QStringList{QStringLiteral("Location2=US")} << QString() << "Location2" << "US";
        // The limit is read as a number and written out again: 0150 becomes 150, and text that is
        // no number becomes 0, not the default of 150.
        QTest::newRow("Ping with leading zero") << QStringList{QStringLiteral("Ping=0150")} << QString() << "Ping" << "150";
        QTest::newRow("Ping not a number") << QStringList{QStringLiteral("Ping=abc")} << QString() << "Ping" << "0";
        QTest::newRow("Ping as DWORD") << QStringList{QStringLiteral("Ping=dword:90")} << QString() << "Ping" << "90";
        QTest::newRow("check box off") << QStringList{QStringLiteral("Flash1=0")} << QString() << "Flash1" << "0";
        QTest::newRow("check box on") << QStringList{QStringLiteral("PingHost=1")} << QString() << "PingHost" << "1";
        QTest::newRow("check box 2 is on") << QStringList{QStringLiteral("PingHost=2")} << QString() << "PingHost" << "1";
        // Unreadable text turns the box off, although Flash1 is on when nothing is stored: the
        // default covers a missing value, not a bad one.
        QTest::newRow("check box not a number is off") << QStringList{QStringLiteral("Flash1=abc")} << QString() << "Flash1" << "0";
        QTest::newRow("check box as DWORD") << QStringList{QStringLiteral("Reconnect=dword:1")} << QString() << "Reconnect" << "1";
        QTest::newRow("sound box off") << QStringList{QStringLiteral("chkSoundJoin=0")} << QString() << "chkSoundJoin" << "0";
        QTest::newRow("stored nick") << QStringList{QStringLiteral("Username=Bob")} << QString() << "ircName" << "Bob";
        QTest::newRow("word alert follows the nick") << QStringList{QStringLiteral("username=Bob")} << QString() << "txtWordAlert" << "Bob";
        QTest::newRow("word alert of its own") << QStringList{QStringLiteral("Username=Bob"), QStringLiteral("txtWordAlert=gta")}
                                               << QString() << "txtWordAlert" << "gta";
        QTest::newRow("sound path") << QStringList{QStringLiteral("SoundPing=C:\\ping.wav")} << QString() << "SoundPing" << "C:\\ping.wav";
        QTest::newRow("plain-text password") << QStringList{QStringLiteral("Password=hunter2")} << QString() << "ircPassword" << "hunter2";
    }
    void loads()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, nation);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        auto store = makeStore();
        storeValues(*store, stored);
        // An empty nation leaves the value out altogether, so windowsLocationCode finds no
        // location, as opposed to one it does not know.
        if (!nation.isEmpty())
            m_gta2->write(RegRoot::CurrentUser, kGeoKey, QStringLiteral("Nation"), {RegType::Sz, nation});
        // The store must be filled by now, because load reads it and puts the outcome into the
        // store's record, from which fieldOf takes the fields that are not in the result.
        SettingsLoader loader(*store, m_countries, windowsLocation(*store));
        const SettingsLoadResult r = loader.load(builtinSlots());
        QCOMPARE(fieldOf(r, store->record(), field), expected);
    }

    // Loading converts a password stored as plain text: the store holds it as Binary afterwards.
    // The raw registry is read here because readProtected would hand back the text and hide how it
    // is stored.
    void plainPasswordIsProtectedByTheLoad()
    {
        auto store = makeStore();
        store->setProgramText(QStringLiteral("Password"), QStringLiteral("hunter2"));
        SettingsLoader(*store, m_countries, windowsLocation(*store)).load(builtinSlots());
        const auto value = store->registry().read(RegRoot::CurrentUser, LobbySettingsStore::programKey(), QStringLiteral("Password"));
        QCOMPARE(value->type, RegType::Binary);
    }

    // ServerNum counts the servers that are listed, not the slots. With slot 1 empty the choices
    // are a and c, so position 1 means c, which sits in slot 2.
    void serverPositionCountsListedServersOnly()
    {
        auto store = makeStore();
        store->setProgramText(QStringLiteral("ServerNum"), QStringLiteral("1"));
        std::array<QString, kServerListSlots> slots_;
        slots_[0] = QStringLiteral("a");
        slots_[2] = QStringLiteral("c");
        const SettingsLoadResult r = SettingsLoader(*store, m_countries, windowsLocation(*store)).load(slots_);
        QCOMPARE(r.serverChoices, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(*r.serverIndex, qint16(1));
    }

    // OK stores in the dialog's own order; a fresh store shows that order in the file.
    void saveWritesInOrder()
    {
        auto store = makeStore();
        SettingsForm form;
        form.record.userName = QStringLiteral("Bob");
        form.record.gta2Folder = QStringLiteral("/games/gta2/");
        form.record.countryCode = QStringLiteral("NL");
        form.record.location1Code = QStringLiteral("NL");
        form.record.location2Code = QStringLiteral("??");
        form.record.alert(AlertKind::Location1).soundFile = QStringLiteral("l1.wav");
        form.record.alert(AlertKind::Location2).soundFile = QStringLiteral("l2.wav");
        form.record.alert(AlertKind::Ping).soundFile = QStringLiteral("p.wav");
        form.record.alert(AlertKind::WordAlert).soundFile = QStringLiteral("w.wav");
        form.record.alert(AlertKind::Privmsg).soundFile = QStringLiteral("m.wav");
        form.record.alert(AlertKind::Join).soundFile = QStringLiteral("j.wav");
        form.record.wordAlert = QStringLiteral("bob");
        form.password = QStringLiteral("pw");
        form.gta2Name = QStringLiteral("Robert");
        form.serverChoice = 2;
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);

        QFile file(m_dir.filePath(QStringLiteral("settings.reg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList names;
        const QRegularExpression valueName(QStringLiteral("^\"([^\"]+)\"="));
        for (const QByteArray &line : file.readAll().split('\n')) {
            const auto match = valueName.match(QString::fromUtf8(line));
            if (match.hasMatch())
                names << match.captured(1);
        }
        // A missing, extra or moved write changes this string, so a value added to the saver needs
        // its place here too.
        QCOMPARE(names.join(QLatin1Char(' ')),
                 QStringLiteral("Username ServerNum Password GTA2folder Reconnect chkMuteAlertSound NETPANEL PingHost "
                                "SoundLocation1 SoundLocation2 SoundPing SoundWordAlert txtWordAlert SoundPrivmsg SoundJoin "
                                "Country Location1 Location2 Ping Flash1 Flash2 Flash3 chkSoundLocation1 chkSoundLocation2 "
                                "chkSoundPing chkSoundWordAlert chkSoundPrivmsg chkSoundJoin Timestamp ConnectOnStartup"));
        // The GTA2 name is not among the names above: it goes to GTA2's registry under
        // LocalMachine and not into the lobby's file.
        QCOMPARE(m_gta2->read(RegRoot::LocalMachine, kGta2Key, QStringLiteral("PlayerName"))->data.toString(), QStringLiteral("Robert"));
        QCOMPARE(run.wantedNick, QStringLiteral("Bob"));
        QCOMPARE(run.gta2Folder, QStringLiteral("/games/gta2/"));
        QCOMPARE(run.serverIndex, qint16(2));
        QCOMPARE(run.ircPassword, QStringLiteral("pw"));
        QCOMPARE(run.countryCode, QStringLiteral("NL"));

        // What was saved loads back the same.
        const LobbySettings saved = store->record();
        // saved is a copy, so the load that refills store->record() here cannot change what it is
        // compared with.
        const SettingsLoadResult r = SettingsLoader(*store, m_countries, windowsLocation(*store)).load(builtinSlots());
        QCOMPARE(store->record().userName, saved.userName);
        QCOMPARE(store->record().alert(AlertKind::Join).soundFile, QStringLiteral("j.wav"));
        QCOMPARE(store->record().timestamps, saved.timestamps);
        QCOMPARE(r.ircPassword, QStringLiteral("pw"));
        QCOMPARE(*r.serverIndex, qint16(2));
        QCOMPARE(*r.countryCode, QStringLiteral("NL"));
    }

    // An empty path in the form leaves the stored one in place, and the record ends up with
    // old.wav instead of the form's empty text. No SettingsLoader runs here, so both effects have
    // to be there as soon as save returns.
    void emptySoundPathDoesNotClearStoredOne()
    {
        auto store = makeStore();
        store->setProgramText(QStringLiteral("SoundPing"), QStringLiteral("old.wav"));
        SettingsForm form;
        form.record.alert(AlertKind::Ping).soundFile.clear();
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);
        QCOMPARE(store->programText(QStringLiteral("SoundPing")), QStringLiteral("old.wav"));
        QCOMPARE(store->record().alert(AlertKind::Ping).soundFile, QStringLiteral("old.wav"));
    }

    void passwordOnOk_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("storedAfter");
        QTest::newRow("box filled") << false << "pw" << true;
        QTest::newRow("box emptied deletes the stored one") << true << "" << false;
        QTest::newRow("box empty, nothing stored: nothing happens") << false << "" << false;
    }
    // An empty box acts as a request to delete. With nothing stored, save must still finish
    // normally, although RegistryValues::remove raises an error for a missing value.
    void passwordOnOk()
    {
        QFETCH(bool, storedBefore);
        QFETCH(QString, box);
        QFETCH(bool, storedAfter);
        auto store = makeStore();
        if (storedBefore)
            store->writeProtected(QStringLiteral("Password"), QStringLiteral("old"));
        SettingsForm form;
        form.password = box;
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);
        QCOMPARE(store->hasProgramValue(QStringLiteral("Password")), storedAfter);
        QCOMPARE(run.ircPassword, box);
        if (storedAfter)
            QCOMPARE(store->readProtected(QStringLiteral("Password")), box);
    }

    // GTA2's registry refusing the player name (on Linux: no Wine prefix yet) stops nothing: the lobby's
    // own values are stored, the name waits in them unless GTA2 already holds it, the next load shows
    // it, and it is written (and forgotten) once GTA2's registry takes it.
    void gta2NameOnOk_data()
    {
        QTest::addColumn<QString>("held");       // GTA2's PlayerName before OK; "-": none
        QTest::addColumn<QString>("keptBefore"); // a name kept by an earlier OK; "-": none
        QTest::addColumn<bool>("refusing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("heldAfter");

        QTest::newRow("taken") << "Ped" << "-" << false << "Robert" << false << "Robert";
        QTest::newRow("taken: a name kept before is forgotten") << "Ped" << "Old" << false << "Robert" << false << "Robert";
        QTest::newRow("refused: kept") << "Ped" << "-" << true << "Robert" << true << "Ped";
        QTest::newRow("refused: the newer name kept") << "Ped" << "Old" << true << "Robert" << true << "Ped";
        // Nothing needs writing, since GTA2 already holds the typed name. The older kept name has
        // to go as well, or a later write would replace Robert with Old.
        QTest::newRow("refused, GTA2 holds it already: nothing kept") << "Robert" << "Old" << true << "Robert" << false << "Robert";
        QTest::newRow("refused, none held and none typed: nothing kept") << "-" << "-" << true << "" << false << "-";
        // Text of this shape is stored as expandable, so the kept name must be read back without
        // expansion; otherwise the value of HOME could take the place of %HOME%.
        QTest::newRow("refused: kept as typed, references and all") << "-" << "-" << true << "%HOME%'s" << true << "-";
    }
    void gta2NameOnOk()
    {
        QFETCH(QString, held);
        QFETCH(QString, keptBefore);
        QFETCH(bool, refusing);
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        QFETCH(QString, heldAfter);
        // Reads through m_gta2 when called, not when defined, so it may stand before makeStore
        // sets the pointer. A dash means no value, as in the rows.
        const auto heldName = [this]() -> QString {
            const auto value = m_gta2->read(RegRoot::LocalMachine, kGta2Key, QStringLiteral("PlayerName"));
            return value ? value->data.toString() : QStringLiteral("-");
        };

        auto store = makeStore();
        if (held != QLatin1String("-"))
            m_gta2->write(RegRoot::LocalMachine, kGta2Key, QStringLiteral("PlayerName"), {RegType::Sz, held});
        if (keptBefore != QLatin1String("-"))
            store->setProgramText(QStringLiteral("GTA2PlayerNameToWrite"), keptBefore);
        // Switched on only now, since the planted PlayerName above would otherwise be refused too.
        m_gta2->refusing = refusing;
        SettingsForm form;
        form.record.userName = QStringLiteral("Bob");
        form.gta2Name = typed;
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);

        QCOMPARE(run.gta2NameKept, kept);
        QCOMPARE(store->programText(QStringLiteral("Username")), QStringLiteral("Bob"));
        QCOMPARE(heldName(), heldAfter);
        QCOMPARE(KeptGta2Values(*store).playerName(), kept ? std::optional(typed) : std::nullopt);
        // The next load shows the typed name whether it comes from GTA2 or from the kept value.
        // The row with neither still gives a present but empty name, not an unset one.
        QCOMPARE(SettingsLoader(*store, m_countries, windowsLocation(*store)).load(builtinSlots()).gta2Name, std::optional(typed));

        // writeWaiting returns true when nothing is left to write, so here it is false just for
        // the rows whose kept name is still refused.
        QCOMPARE(KeptGta2Values(*store).writeWaiting(), !kept);
        m_gta2->refusing = false;
        // Once writes are accepted, the kept name goes to GTA2 and is forgotten. In rows where
        // nothing was kept the call has nothing to do and still returns true.
        QVERIFY(KeptGta2Values(*store).writeWaiting());
        QVERIFY(!KeptGta2Values(*store).playerName());
        if (kept)
            QCOMPARE(heldName(), typed);
    }

    // A store from an earlier version holds "GTA2Folder" and "timestamp": OK overwrites those values
    // rather than adding second ones beside them.
    void saveOverwritesEarlierSpellings()
    {
        auto store = makeStore();
        store->setProgramText(QStringLiteral("GTA2Folder"), QStringLiteral("/old/"));
        store->setProgramText(QStringLiteral("timestamp"), QStringLiteral("1"));
        SettingsForm form;
        form.record.gta2Folder = QStringLiteral("/new/");
        form.record.timestamps = 0;
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);

        QFile file(m_dir.filePath(QStringLiteral("settings.reg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lower-cased so that one pattern counts both spellings; a second value beside the first
        // would give 2.
        const QByteArray text = file.readAll().toLower();
        QCOMPARE(text.count("\"gta2folder\"="), 1);
        QCOMPARE(text.count("\"timestamp\"="), 1);
        SettingsLoader(*store, m_countries, windowsLocation(*store)).load(builtinSlots());
        QCOMPARE(store->record().gta2Folder, QStringLiteral("/new/"));
        QCOMPARE(store->record().timestamps, false);
    }


    // Settings files written by earlier versions: each value reads with its meaning, and OK on them
    // writes the file back unchanged, byte for byte.
    void storedFileKeepsItsBytes_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("record");
        QTest::newRow("every value changed") << "every-value-changed.reg"
                                             << QStringList{
                                                    QStringLiteral("userName=Bob"),
                                                    QStringLiteral("password=hunter2"),
                                                    QStringLiteral("serverChoice=2"),
                                                    QStringLiteral("gta2Folder=C:/Games/GTA2/"),
                                                    QStringLiteral("countryCode=AW"),
                                                    QStringLiteral("location1Code=BE"),
                                                    QStringLiteral("location2Code=US"),
                                                    QStringLiteral("pingLimit=90"),
                                                    QStringLiteral("pingHostEnabled=1"),
                                                    QStringLiteral("netPanelEnabled=1"),
                                                    QStringLiteral("reconnect=1"),
                                                    QStringLiteral("connectOnStartup=1"),
                                                    QStringLiteral("timestamps=0"),
                                                    QStringLiteral("alertSoundMuted=1"),
                                                    QStringLiteral("wordAlert=rümble"),
                                                    QStringLiteral("location1 sound=0 C:\\Sounds\\location1.wav flash=0"),
                                                    QStringLiteral("location2 sound=0 C:\\Sounds\\location2.wav flash=0"),
                                                    QStringLiteral("ping sound=0 /home/bob/ping.wav flash=0"),
                                                    QStringLiteral("wordAlert sound=0 /home/bob/word alert.wav"),
                                                    QStringLiteral("privmsg sound=0 /home/bob/privmsg.wav"),
                                                    QStringLiteral("join sound=0 /home/bob/jöin.wav"),
                                                };
        // Rows told apart by their check boxes; no password and some sounds never chosen, so not stored.
        QTest::newRow("alert rows apart") << "alert-rows-apart.reg"
                                          << QStringList{
                                                 QStringLiteral("userName=Ped"),
                                                 QStringLiteral("password="),
                                                 QStringLiteral("serverChoice=0"),
                                                 QStringLiteral("gta2Folder=/home/ped/gta2/"),
                                                 QStringLiteral("countryCode=NL"),
                                                 QStringLiteral("location1Code=NL"),
                                                 QStringLiteral("location2Code=??"),
                                                 QStringLiteral("pingLimit=300"),
                                                 QStringLiteral("pingHostEnabled=0"),
                                                 QStringLiteral("netPanelEnabled=1"),
                                                 QStringLiteral("reconnect=0"),
                                                 QStringLiteral("connectOnStartup=1"),
                                                 QStringLiteral("timestamps=1"),
                                                 QStringLiteral("alertSoundMuted=0"),
                                                 QStringLiteral("wordAlert=gta"),
                                                 QStringLiteral("location1 sound=0  flash=1"),
                                                 QStringLiteral("location2 sound=1 /home/ped/location2.wav flash=0"),
                                                 QStringLiteral("ping sound=1  flash=1"),
                                                 QStringLiteral("wordAlert sound=0 /home/ped/word.wav"),
                                                 QStringLiteral("privmsg sound=1 "),
                                                 QStringLiteral("join sound=0 /home/ped/join.wav"),
                                             };
    }
    void storedFileKeepsItsBytes()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, record);
        // The test needs LOBBY_SOURCE_DIR in the environment. Without it the path starts at
        // /tests, and if the open fails the message shows the path tried.
        QFile source(qEnvironmentVariable("LOBBY_SOURCE_DIR") + QStringLiteral("/tests/settings/fixture/") + fixture);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        const QByteArray stored = source.readAll();
        QFile file(m_dir.filePath(QStringLiteral("settings.reg")));
        // The copy is in place and closed before makeStore, so the store starts from these bytes,
        // and the fixture itself is opened for reading only.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(stored) == stored.size());
        file.close();

        auto store = makeStore();
        const SettingsLoadResult r = SettingsLoader(*store, m_countries, windowsLocation(*store)).load(builtinSlots());
        QCOMPARE(describe(r, store->record()), record);

        SettingsForm form;
        // The form is filled from the load without any edit, like OK pressed straight after
        // opening the dialog. gta2Name may be unset, and the form takes a plain string, so that
        // case becomes empty text.
        form.record = store->record();
        form.password = r.ircPassword;
        form.gta2Name = r.gta2Name.value_or(QString());
        form.serverChoice = r.serverChoice;
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);
        // Byte equality also demands that save adds nothing: a password or sound that was never
        // stored must not appear as an empty value, and names keep their spelling and place.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }

    // Every value the dialog edits comes back from the store as it was saved, none with its default.
    void everyDialogValueRoundTrips_data()
    {
        // Settings with neither a text nor a checked accessor give nothing to compare and are left
        // out. The id travels as an int, a type test columns already know.
        QTest::addColumn<int>("setting");
        for (const SettingKey &key : settingKeys()) {
            if (key.editedByDialog && (key.text || key.checked))
                QTest::newRow(key.name) << int(key.id);
        }
    }
    // A row saves and loads the whole form but compares a single setting, so a failure names the
    // setting that was lost.
    void everyDialogValueRoundTrips()
    {
        QFETCH(int, setting);
        const SettingKey &key = settingKey(Setting(setting));
        SettingsForm form;
        LobbySettings &r = form.record;
        r.userName = QStringLiteral("Bob");
        r.gta2Folder = QStringLiteral("/games/gta2/");
        r.countryCode = QStringLiteral("AW");
        r.location1Code = QStringLiteral("BE");
        r.location2Code = QStringLiteral("US");
        r.pingLimit = QStringLiteral("90");
        r.wordAlert = QStringLiteral("rumble");
        // Sound paths are built from the stored name, such as SoundPing.wav, so two sounds swapped
        // on the way to the store or back would show.
        for (const SettingKey &other : settingKeys()) {
            if (!other.editedByDialog)
                continue;
            // The box gets the opposite of its default: a default of 1 is saved as off, anything
            // else as on.
            if (other.checked)
                other.checked(form.record) = other.defaultText() != QLatin1String("1");
            else if (other.type == SettingType::SoundFile)
                other.text(form.record) = other.storedName() + QStringLiteral(".wav");
        }
        auto store = makeStore();
        SettingsRunValues run;
        SettingsSaver(*store).save(form, run);
        // Clears what save left in the record. Without this, a value that the load failed to read
        // would still be there from the save and pass.
        store->record() = LobbySettings();
        SettingsLoader(*store, m_countries, windowsLocation(*store)).load(builtinSlots());
        if (key.checked) {
            QCOMPARE(key.checked(store->record()), key.checked(form.record));
        } else {
            QCOMPARE(key.text(store->record()), key.text(form.record));
            // Guards the test itself: a form value equal to the default would prove nothing.
            // Settings without a default have none to compare with.
            if (key.defaultValue)
                QVERIFY(key.text(form.record) != key.defaultText());
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingsLoader)
#include "tst_settings_loader.moc"
