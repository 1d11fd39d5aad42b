#pragma once

#include "common/reporting.h"
#include "gta2/gta2_installation.h"
#include "gta2/hamachi_host_steps.h"
#include "gta2/host_entries.h"
#include "gta2/host_offer.h"
#include "gta2/host_window_placement.h"
#include "gta2/map_list.h"
#include "gta2/status_box.h"

#include <QObject>
#include <QStringList>
#include <functional>

class Gta2Starter;
class HamachiClient;
class LobbySettingsStore;
class LocalPlayer;
class ProbeGta2;
class Prompter;

// The create-game window without its widgets: what it shows when it opens (the map list, the version
// choices, the remembered entries and placement, the status box) and its two launch buttons, the host
// launch and the single-player map test. The window binds to it; the tests drive it directly.
class CreateGame : public QObject {
    Q_OBJECT

public:
    // The host launch's two halves: the probe that waits for GTA2's session, the starter that starts GTA2.
    struct Launchers {
        ProbeGta2 &probe;
        Gta2Starter &starter;
    };
    // What the Hamachi steps of a launch on Hamachi use.
    struct HamachiAccess {
        HamachiClient &hamachi;
        Prompter &prompter;
    };

    CreateGame(Gta2Installation install, Reporting reporting, LobbySettingsStore &settings, LocalPlayer &player, Launchers launchers,
               HamachiAccess hamachi, QObject *parent = nullptr);

    // Create Game: prepares GTA2 for hosting, sets the window's contents up and asks for the window
    // (showRequested), once GTA2's registry answers (under Wine, once Wine is up); a second call
    // meanwhile does nothing. Stops silently when the player does not point the lobby at a GTA2 folder.
    void open();

    StatusBox &status() { return m_status; }
    const MapList &maps() const { return m_maps; }
    const QStringList &versionChoices() const { return m_versionChoices; }
    int initialVersion() const { return m_initialVersion; }
    // The 0-based row that starts selected; -1 when the list is empty.
    int initialRow() const { return m_initialRow; }
    // The entries of the last launch, restored when the list has rows.
    const HostEntries &entries() const { return m_entries; }
    const HostWindowPlacement &placement() const { return m_placement; }
    void storePlacement(const HostWindowPlacement &placement);
    // "Anywhere Lobby - Create Game - " + the map's description.
    QString captionFor(int row) const;

    // The launch button: `row` is the selected map row (ignored when the list is empty). With Hamachi
    // ticked the launch goes on once the player confirms Hamachi's network; meanwhile the button does nothing.
    void launch(const HostEntries &entries, int row, const QString &version);
    // The single-player test button.
    void testSinglePlayer(int row, const QString &version);

signals:
    // The contents are set up: show the window (modal over the main window).
    void showRequested();
    // A host launch succeeded: close the window.
    void closeRequested();
    // The game the launch offers; the lobby announces it once GTA2's session answers.
    void hostOffered(const HostOffer &offer);

private:
    void prepareGta2();
    void setUp();
    void buildMapList();
    void restoreEntries();
    void rememberEntries(const HostEntries &entries);
    HostOffer offerFor(const HostEntries &entries);
    void finishLaunch(const HostOffer &offer, int row);
    void reportLaunchFailure(const std::exception &e);
    void reportTestFailure(const std::exception &e);
    void chooseMap(HostOffer &offer, int row);
    void writeDebugValues(int row);
    QString cell(int row, const QString &header) const;
    bool mapChosen(int row, const QString &hint);
    void tellBoth(const QString &text);

    Gta2Installation m_install;
    Reporting m_reporting;
    LobbySettingsStore &m_settings;
    LocalPlayer &m_player;
    Launchers m_launchers;
    StatusBox m_status;
    MapList m_maps;
    QStringList m_versionChoices;
    int m_initialVersion = 0;
    int m_initialRow = -1;
    HostEntries m_entries;
    HostWindowPlacement m_placement;
    HamachiHostSteps m_hamachiHost;
    bool m_opening = false;      // Create Game waits for GTA2's registry
    bool m_testStarting = false; // the single-player test's GTA2 is being started
};
