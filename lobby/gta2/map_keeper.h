#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class ChatSink;
class CheckedFiles;
class MapPaths;
class StatusSink;

// Keeps GTA2's "data" folder below GTA2's limit of 100 maps: only the maps named in keep.ini stay there
// (plus the selected map), the others are parked in "data/tempMMP".
class MapKeeper {
public:
    // Sends a failure report line to the collector bot.
    using Report = std::function<void(const QString &text)>;

    // keep.ini holds at most this many names: room is left for the selected map and its variants.
    static constexpr int kKeepLimit = 95;
    // GTA2 finds only this many maps.
    static constexpr int kGta2Limit = 100;

    // `lobbyFolder` holds keep.ini.
    MapKeeper(MapPaths &paths, CheckedFiles &files, QString lobbyFolder, StatusSink &status, ChatSink &chat, Report report);

    // Brings the folders in line with keep.ini and makes sure `selectedMap` ("-" or empty for none) is
    // in "data". Reports its own failures (chat, status box and the collector bot); never throws.
    void keepMaps(const QString &selectedMap);

private:
    bool mapManagementNeeded() const;
    QString keepFile() const;
    QStringList readKeepList();
    void copyBack(const QString &name);

    MapPaths &m_paths;
    CheckedFiles &m_files;
    QString m_lobbyFolder;
    StatusSink &m_status;
    ChatSink &m_chat;
    Report m_report;
};
