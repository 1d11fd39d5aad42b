#pragma once

#include "common/setup_check_line.h"

#include <QObject>
#include <QPointer>

class Gta2Install;
class Gta2RuntimeCheck;
class HamachiClient;
class LobbySettingsStore;

// Looks at everything a network game of GTA2 needs on this computer and reports each part: the
// system GTA2 runs on (Wine, or DirectPlay on Windows), GTA2's folder, its network settings,
// netpanel, the ports, the network and Hamachi. It only reads: nothing is changed or started
// beyond asking Wine and Hamachi what they are.
class SetupCheck : public QObject {
    Q_OBJECT

public:
    struct Services {
        Gta2Install &gta2;
        LobbySettingsStore &settings;
        Gta2RuntimeCheck &runtime;
        HamachiClient &hamachi;
    };

    explicit SetupCheck(Services services, QObject *parent = nullptr);

    // Runs the check once; the lines come as they are found, then finished().
    void start();
    const SetupCheckLines &lines() const { return m_lines; }
    qsizetype problemCount() const;

signals:
    void lineFound(const SetupCheckLine &line);
    void finished();

private:
    void add(const SetupCheckLines &lines);
    void checkLocalParts();
    void checkNetworkSettings();
    void checkHamachi();
    QString gta2Folder();

    Services m_services;
    QString m_folder; // the GTA2 folder looked at
    SetupCheckLines m_lines;
    bool m_started = false;
};
