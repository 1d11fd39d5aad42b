/*
 * Prepares GTA2 for hosting, fills the create-game window's contents and runs its two launches.
 * Opening writes the network settings, then builds the map list and restores the remembered
 * entries before the window is asked for. A host launch checks its preconditions, starts the
 * probe, stores the entries and builds an offer, which goes to the starter directly or after the
 * Hamachi steps. The map list and status box are shared by these paths, and row numbers refer to
 * the list built at the latest opening.
 */
#include "create_game.h"

#include "common/app_info.h"
#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "common/local_player.h"
#include "gta2/checked_files.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_map_order.h"
#include "gta2/gta2_network_settings.h"
#include "gta2/gta2_starter.h"
#include "gta2/gta2_version_switch.h"
#include "gta2/host_launch_check.h"
#include "gta2/map_folder_choice.h"
#include "gta2/map_keeper.h"
#include "gta2/map_list_builder.h"
#include "gta2/map_paths.h"
#include "gta2/map_variant_copier.h"
#include "gta2/map_write_test.h"
#include "net/probe_gta2.h"
#include "platform/process_check.h"
#include "settings/lobby_settings_store.h"
#include "settings/registry_values.h"
#include "settings/session_setting.h"

#include <QPointer>

namespace {

const QString kGta2Exe = QStringLiteral("gta2.exe");
const QString kDebugKey = QStringLiteral("software\\dma design ltd\\gta2\\Debug\\");

// Pairs with restoreEntries(), which takes the number 1 as ticked and other text, an empty one
// included, as unticked.
QString checkBoxText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// Members are initialised in the order of their declaration, so m_hamachiHost has to stay declared
// after m_reporting and m_status, which it is given here. It takes the chat from m_reporting
// because the parameter has been moved from by then. The lambda reads the Hamachi site when it is
// called, not at construction.
CreateGame::CreateGame(Gta2Installation install, Reporting reporting, LobbySettingsStore &settings, LocalPlayer &player, Launchers launchers,
                       HamachiAccess hamachi, QObject *parent)
    : QObject(parent)
    , m_install(install)
    , m_reporting(std::move(reporting))
    , m_settings(settings)
    , m_player(player)
    , m_launchers(launchers)
    , m_hamachiHost({hamachi.hamachi, hamachi.prompter, m_reporting.chat, m_status,
                     [this] { return sessionSetting(m_settings, SessionSetting::HamachiSite); }})
{
}

void CreateGame::open()
{
    // A second click while the first waits for Wine would prepare GTA2 twice.
    if (m_opening)
        return;
    m_opening = true;
    Gta2Install &gta2 = m_install.gta2;
    gta2.refreshVersion();
    // The answer can come after this object is gone, so the callback tests the guard before it
    // touches a member.
    gta2.ensureBeforeLaunch([this, guard = QPointer<CreateGame>(this)](bool found) {
        if (!guard)
            return;
        // Cleared before `found` is looked at, so a player who gave no folder can click again.
        m_opening = false;
        if (!found)
            return;
        // A failure here ends the opening without a window. setUp() differs: it catches its own
        // exceptions, and the window still opens with whatever was set up by then.
        try {
            prepareGta2();
        } catch (const std::exception &e) {
            m_reporting.chat.show(ChatColour::Red, failureMessage(QStringLiteral("Error hosting: %1"), e));
            m_reporting.report(failureMessage(QStringLiteral("Error hosting: %1 %2"), e));
            return;
        }
        setUp();
        emit showRequested();
    });
}

// GTA2 hosts on this computer: no address to join, the lobby's own settings written.
void CreateGame::prepareGta2()
{
    // Has to precede writeNetworkSettings() below, which is passed the address read back from the
    // player.
    m_player.setJoinAddress(QStringLiteral("127.0.0.1"));
    RegistryValues registry(m_settings.registry());
    for (const QString &name : {QStringLiteral("TCPIPAddrStringd"), QStringLiteral("TCPIPAddrStrings")}) {
        const QVariant value = registry.read(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), name);
        if (value.isValid() && !value.toString().isEmpty())
            registry.remove(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), name);
    }
    // The text FFFFFFFF counts as no country and is replaced by an empty code.
    if (m_player.countryCode() == QLatin1String("FFFFFFFF"))
        m_player.setCountryCode(QString());
    m_install.gta2.writeNetworkSettings(m_player.joinAddress());
}

void CreateGame::setUp()
{
    // Each opening tells its own story; a join's lines from earlier stay behind.
    m_status.clear();
    // Reset ahead of the try, so a failure further down leaves an empty list with no selected row
    // and not the rows of the previous opening.
    m_maps = MapList();
    m_initialRow = -1;
    m_status.addStatus(QStringLiteral(
        "GTA2 is only able to find the first 100 MMP files in the GTA2\\data folder.  Rockstar must have thought we would never need "
        "that many files but they were wrong.  Anywhere Lobby tries to work around that limit by keeping 95 or less MMP files in your "
        "data folder and all other MMP files are moved to data\\tempMMP.  The reason it leaves 95 instead of 100 is so that when you "
        "join or host a game with an MMP file that is only in your tempMMP folder, it can copy the 2-6 player versions of that MMP "
        "into your data folder."));
    try {
        m_placement = HostWindowPlacement::load(m_settings);
        Gta2VersionSwitch versions(m_install.gta2, m_reporting.chat);
        m_versionChoices = versions.choices();
        m_initialVersion = Gta2VersionSwitch::initialChoice(m_versionChoices, m_install.gta2.versionLabel());
        buildMapList();
        // Returning here leaves the initial row at -1 and the entries as they were; the window is
        // still requested by open().
        if (m_maps.rowCount() == 0) {
            m_reporting.chat.show(ChatColour::Red, QStringLiteral("You don't have any MMP files!"));
            m_status.addStatus(QStringLiteral("You don't have any MMP files!"));
            return;
        }
        bool ok = false;
        const int stored = m_settings.text(Setting::MapIndex).toInt(&ok);
        // The setting counts from 1, the rows from 0. With 10 maps a stored 3 selects row 2, while
        // 0, 11 or text that is no number selects row 0.
        m_initialRow = ok && stored >= 1 && stored <= m_maps.rowCount() ? stored - 1 : 0;
        restoreEntries();
    } catch (const std::exception &e) {
        tellBoth(failureMessage(QStringLiteral("Error during hosting: %1 - Line: %2"), e));
        m_reporting.report(failureMessage(QStringLiteral("frmHost load error: %1 Line: %2"), e));
    }
}

void CreateGame::buildMapList()
{
    // Built anew on each call from the install's current folder, so a folder changed since the
    // last opening is used.
    CheckedFiles files(m_reporting.chat);
    MapPaths paths(m_install.gta2.folder(), m_install.maps, m_reporting.chat);
    MapFolder folder = MapFolder::Data;
    // When the write test fails, neither the keeper nor the folder choice runs, and the list is
    // built from the data folder as it stands. Otherwise the keeper goes first, so that the choice
    // is made on the files as it leaves them.
    if (MapWriteTest(m_install.gta2.folder(), m_status).passes()) {
        MapKeeper(paths, files, m_install.gta2.lobbyFolder(), m_status, m_reporting.chat, m_reporting.report).keepMaps(m_install.gta2.selectedMapFile());
        folder = MapFolderChoice(paths, files, m_status).choose();
    } else {
        m_reporting.chat.show(ChatColour::Olive, QStringLiteral("Unable to write to GTA2 data folder.  Skipping map management."));
    }
    m_maps = MapListBuilder(paths, m_status, m_reporting.chat).build(folder);
}

void CreateGame::restoreEntries()
{
    LobbySettingsStore &settings = m_settings;
    m_entries.passwordOn = settings.text(Setting::HostPasswordOn).toInt() == 1;
    m_entries.hamachiOn = settings.text(Setting::HamachiOn).toInt() == 1;
    // The two passwords go through the protected calls under the same stored names that
    // rememberEntries() writes; the other entries are plain text.
    m_entries.password = settings.readProtected(settingKey(Setting::HostPassword).storedName());
    m_entries.comment = settings.text(Setting::Comment);
    m_entries.hamachiNetwork = settings.text(Setting::HamachiNetwork);
    m_entries.hamachiPassword = settings.readProtected(settingKey(Setting::HamachiPassword).storedName());
}

void CreateGame::storePlacement(const HostWindowPlacement &placement)
{
    try {
        // m_placement changes only once the store has accepted the new one, so after a failure
        // placement() still gives the previous value.
        placement.store(m_settings);
        m_placement = placement;
    } catch (const std::exception &) {
        // The store has told the user; the window closes all the same.
    }
}

QString CreateGame::captionFor(int row) const
{
    if (row < 0 || row >= m_maps.rowCount())
        return AppInfo::productName() + QStringLiteral(" - create game");
    return AppInfo::productName() + QStringLiteral(" - Create Game - ") + m_maps.description(row);
}

// A list without a selected row is the player's to fix, not a failure: `hint` says so, and nothing starts.
bool CreateGame::mapChosen(int row, const QString &hint)
{
    // An empty list passes, because there is no row to ask for; testSinglePlayer() has dealt with
    // that case before it calls.
    if (m_maps.rowCount() == 0 || (row >= 0 && row < m_maps.rowCount()))
        return true;
    m_reporting.chat.show(ChatColour::Black, hint);
    m_status.addStatus(hint);
    return false;
}

void CreateGame::tellBoth(const QString &text)
{
    m_reporting.chat.show(ChatColour::Red, text);
    m_status.addStatus(text);
}

// Each refusal comes before the entries are stored or the version is switched, so a refused launch
// changes neither. The rest runs in finishLaunch(), either within this call or from the Hamachi
// callback.
void CreateGame::launch(const HostEntries &entries, int row, const QString &version)
{
    if (m_hamachiHost.isRunning())
        return;
    try {
        const HostLaunchSnapshot snapshot{m_maps.rowCount(), row, m_install.processes.isRunning(kGta2Exe)};
        if (const auto refusal = checkHostLaunch(snapshot)) {
            m_reporting.chat.show(refusal->colour, refusal->text);
            m_status.addStatus(refusal->text);
            return;
        }
        // The probe listens before GTA2 is started, so it is ready for the session; if it cannot
        // listen, the launch ends here.
        if (!m_launchers.probe.startListening())
            return;
        m_launchers.probe.setTimerEnabled(true);
        // Stored before the version switch, so the player's entries survive a failure in the later
        // steps.
        rememberEntries(entries);
        Gta2VersionSwitch(m_install.gta2, m_reporting.chat).switchTo(version);
        HostOffer offer = offerFor(entries);
        if (!entries.hamachiOn) {
            finishLaunch(offer, row);
            return;
        }
        // The lambda holds its own copies of the offer, the row and the password, since `entries`
        // is a reference that may be gone when the callback runs. It is mutable because it fills
        // the network and password into its copy of the offer.
        m_hamachiHost.run(entries.hamachiNetwork, entries.hamachiPassword,
                          [this, guard = QPointer<CreateGame>(this), offer, row, password = entries.hamachiPassword](bool go, const QString &network) mutable {
                              if (!guard || !go)
                                  return;
                              offer.hamachiNetwork = network;
                              offer.hamachiPassword = password;
                              finishLaunch(offer, row);
                          });
    } catch (const std::exception &e) {
        reportLaunchFailure(e);
    }
}

void CreateGame::finishLaunch(const HostOffer &chosen, int row)
{
    // Needs its own try: called from the Hamachi callback, it may run after launch() and its catch
    // block have been left.
    try {
        HostOffer offer = chosen;
        if (m_maps.rowCount() > 0) {
            // Comes before the signals, so a row that is out of range throws while nothing has
            // been offered and the window is still open.
            chooseMap(offer, row);
            m_status.clear();
            emit closeRequested();
            // Emitted before the starter is called, so receivers connected directly know the offer
            // by the time GTA2 starts.
            emit hostOffered(offer);
            m_launchers.starter.host(offer);
        } else {
            emit hostOffered(offer);
            m_launchers.starter.host(offer);
            emit closeRequested();
        }
    } catch (const std::exception &e) {
        reportLaunchFailure(e);
    }
}

void CreateGame::reportLaunchFailure(const std::exception &e)
{
    tellBoth(failureMessage(QStringLiteral("Error during launch: %1 - Line: %2"), e));
    m_reporting.report(failureMessage(QStringLiteral("cmdLaunchGTA2 error: %1 Line: %2"), e));
}

// The four text entries are remembered only when filled, so an empty box keeps the last one.
void CreateGame::rememberEntries(const HostEntries &entries)
{
    LobbySettingsStore &settings = m_settings;
    settings.setText(Setting::HostPasswordOn, checkBoxText(entries.passwordOn));
    if (!entries.password.isEmpty())
        settings.writeProtected(settingKey(Setting::HostPassword).storedName(), entries.password);
    if (!entries.comment.isEmpty())
        settings.setText(Setting::Comment, entries.comment);
    settings.setText(Setting::HamachiOn, checkBoxText(entries.hamachiOn));
    if (!entries.hamachiNetwork.isEmpty())
        settings.setText(Setting::HamachiNetwork, entries.hamachiNetwork);
    if (!entries.hamachiPassword.isEmpty())
        settings.writeProtected(settingKey(Setting::HamachiPassword).storedName(), entries.hamachiPassword);
    // Takes the entries as typed, empty boxes included. The store keeps the older texts, and the
    // next opening with maps brings them back through restoreEntries().
    m_entries = entries;
}

HostOffer CreateGame::offerFor(const HostEntries &entries)
{
    HostOffer offer;
    offer.comment = entries.comment.isEmpty() ? QStringLiteral("-") : entries.comment;
    // A password counts only with its box ticked: "abc" with the box off leaves `locked` and
    // `password` at their defaults.
    if (!entries.password.isEmpty() && entries.passwordOn) {
        offer.locked = QStringLiteral("Y");
        offer.password = entries.password;
    }
    // Without a Hamachi network there is no Hamachi password to hand out; the Hamachi steps fill both.
    offer.hamachiNetwork = QStringLiteral("-");
    offer.hamachiPassword.clear();
    return offer;
}

void CreateGame::chooseMap(HostOffer &offer, int row)
{
    // The exception becomes a message in finishLaunch(), which calls this only when the list has
    // rows.
    if (row < 0 || row >= m_maps.rowCount())
        throw LobbyError(QStringLiteral("No map is selected."));
    offer.mapDescription = m_maps.description(row);
    offer.mmpFile = m_maps.fileName(row);
    m_install.gta2.setSelectedMapFile(offer.mmpFile);

    CheckedFiles files(m_reporting.chat);
    MapPaths paths(m_install.gta2.folder(), m_install.maps, m_reporting.chat);
    // Run again with the map just chosen, because the run at the opening was given the map
    // selected then.
    MapKeeper(paths, files, m_install.gta2.lobbyFolder(), m_status, m_reporting.chat, m_reporting.report).keepMaps(offer.mmpFile);
    // The name must have at least six characters: "a.mmp" has five and is skipped, "ab.mmp" has
    // six and goes on to the write test. If that fails, the launch continues without the copies.
    if (offer.mmpFile.size() > 5 && MapWriteTest(m_install.gta2.folder(), m_status).passes())
        MapVariantCopier(paths, files).copyForHost(offer.mmpFile, m_status);
    // Stored counting from 1, as setUp() expects: row 4 is written as 5 and read back as row 4.
    m_settings.setNumber(Setting::MapIndex, quint32(row + 1));
    // Worked out after the keeping and copying, since those steps can change which maps are in the
    // folder. This number, not the row stored above, goes to GTA2's map_index.
    offer.lastMapIndex = Gta2MapOrder(paths).numberOf(offer.mapDescription);
    RegistryValues(m_settings.registry())
        .write(RegRoot::LocalMachine, Gta2NetworkSettings::networkKey(), QStringLiteral("map_index"), RegType::Dword,
               quint32(offer.lastMapIndex));
}

// Answers "-" for a column the list does not have. The row is not checked here, so callers must
// pass a valid one.
QString CreateGame::cell(int row, const QString &header) const
{
    const int column = int(m_maps.headers().indexOf(header));
    return column >= 0 ? m_maps.row(row).at(column) : QStringLiteral("-");
}

void CreateGame::testSinglePlayer(int row, const QString &version)
{
    // GTA2 is on its way: a second click would start another.
    if (m_testStarting)
        return;
    try {
        if (m_maps.rowCount() == 0) {
            m_status.addStatus(QStringLiteral("No maps found!"));
            return;
        }
        if (!mapChosen(row, QStringLiteral("Select the map to test first.")))
            return;
        // Stored before the checks below, so the selection is remembered even when GTA2 turns out
        // to be running already.
        m_settings.setNumber(Setting::MapIndex, quint32(row + 1));
        if (m_install.processes.isRunning(kGta2Exe)) {
            tellBoth(QStringLiteral("GTA2 is already open.  I can't open it again."));
            return;
        }
        Gta2VersionSwitch(m_install.gta2, m_reporting.chat).switchTo(version);
        writeDebugValues(row);
        // Asked after the version switch, so the answer concerns the version about to be started.
        if (!m_install.gta2.hasExecutable()) {
            tellBoth(QStringLiteral("Can't find ") + m_install.gta2.executable());
            return;
        }
        // Set after the last early return, since only the callback clears it, and before the call,
        // so that a callback arriving at once is not overwritten.
        m_testStarting = true;
        m_launchers.starter.startSinglePlayer([this, guard = QPointer<CreateGame>(this)](const ActionResult &started) {
            if (!guard)
                return;
            m_testStarting = false;
            // Wrapped in a LobbyError so that a failed start is reported by the same route as an
            // exception.
            if (!started.ok)
                reportTestFailure(LobbyError(started.reason));
        });
    } catch (const std::exception &e) {
        reportTestFailure(e);
    }
}

void CreateGame::reportTestFailure(const std::exception &e)
{
    tellBoth(failureMessage(QStringLiteral("Error during 1 player test: %1 - Line: %2"), e));
    m_reporting.report(failureMessage(QStringLiteral("1p error: %1 Line: %2"), e));
}

// Passes the row's map, script and style file names to GTA2 through its Debug key; a column
// missing from the list is written as "-".
void CreateGame::writeDebugValues(int row)
{
    RegistryValues registry(m_settings.registry());
    registry.write(RegRoot::LocalMachine, kDebugKey, QStringLiteral("mapname"), RegType::Sz, cell(row, QStringLiteral("GMPFile")));
    registry.write(RegRoot::LocalMachine, kDebugKey, QStringLiteral("scriptName"), RegType::Sz, cell(row, QStringLiteral("SCRFile")));
    registry.write(RegRoot::LocalMachine, kDebugKey, QStringLiteral("stylename"), RegType::Sz, cell(row, QStringLiteral("STYFile")));
    registry.write(RegRoot::LocalMachine, kDebugKey, QStringLiteral("skip_frontend"), RegType::Dword, quint32(0));
}
