#pragma once

#include <QString>
#include <functional>

class ChatSink;
class CheckedFiles;
class MapPaths;
class StatusSink;

// Copies the player-count versions of the selected map ("wil2p.mmp" ... "wil6p.mmp" and "wil2.mmp" ...
// "wil6.mmp" for "wil6p.mmp") from "data/tempMMP" into "data", so GTA2 finds whichever one the game is
// played with. Runs after a passed write test.
class MapVariantCopier {
public:
    MapVariantCopier(MapPaths &paths, CheckedFiles &files) : m_paths(paths), m_files(files) {}

    // For a hosted map whose name is longer than 5 characters; each copy is a status line.
    void copyForHost(const QString &selectedMap, StatusSink &status);
    // For a joined map whose name has at least 7 characters; each copy is a chat line in Olive.
    void copyForJoin(const QString &selectedMap, ChatSink &chat);

private:
    void copyVariants(const QString &selectedMap, const std::function<void(const QString &)> &tell);

    MapPaths &m_paths;
    CheckedFiles &m_files;
};
