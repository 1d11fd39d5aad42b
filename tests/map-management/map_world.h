#pragma once

#include "fake_map_lister.h"
#include "recording_chat.h"
#include "recording_status.h"

#include "gta2/checked_files.h"
#include "gta2/map_folder.h"
#include "gta2/map_list.h"
#include "gta2/map_paths.h"

#include <QTemporaryDir>

// A GTA2 folder with its "data" folder and a lobby folder in a temporary directory, and the map
// handling's collaborators recording what they are told.
class MapWorld {
    QTemporaryDir m_dir; // first: the members below use its path

public:
    explicit MapWorld(FakeMapLister::Order order = FakeMapLister::Order::ByName);

    QString root() const { return m_dir.path() + QLatin1Char('/'); }
    QString gta2Folder() const { return root() + QStringLiteral("GTA2/"); }
    QString lobbyFolder() const { return root() + QStringLiteral("lobby"); }
    QString folder(MapFolder folder) const { return paths.shown(folder); }

    // A map file in GTA2's usual layout whose fifth line is its description.
    static QByteArray mapText(const QString &description);
    // Maps prefix + "000.mmp" onwards, described as prefix + " 000" onwards.
    QStringList addMaps(MapFolder folder, int count, const QString &prefix = QStringLiteral("map"));
    void writeFile(const QString &path, const QByteArray &content);
    void writeKeepIni(const QStringList &names);
    // The map files in `folder`, sorted; empty when it does not exist.
    QStringList names(MapFolder folder) const;

    // The create-game window's set-up: keep the maps, choose the folder, build the list.
    MapList setUp(const QString &selectedMap = QStringLiteral("-"), MapFolder *chosen = nullptr);

    RecordingChat chat;
    RecordingStatus status;
    QStringList reports;
    FakeMapLister lister;
    MapPaths paths;
    CheckedFiles files;
};
