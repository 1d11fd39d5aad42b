/*
 * Both entry points filter the selected name by its length and share one loop, differing in where
 * each copy is reported. The loop builds ten variant names, asks MapPaths for source and target
 * paths, and copies the files that exist.
 */
#include "map_variant_copier.h"

#include "gta2/checked_files.h"
#include "gta2/map_paths.h"
#include "gta2/status_sink.h"
#include "common/chat_sink.h"

void MapVariantCopier::copyForHost(const QString &selectedMap, StatusSink &status)
{
    if (selectedMap.size() > 5)
        copyVariants(selectedMap, [&status](const QString &line) { status.addStatus(line); });
}

void MapVariantCopier::copyForJoin(const QString &selectedMap, ChatSink &chat)
{
    if (selectedMap.size() >= 7)
        copyVariants(selectedMap, [&chat](const QString &line) { chat.show(ChatColour::Olive, line); });
}

// The selected name is checked before its base is taken: a refused name copies nothing.
void MapVariantCopier::copyVariants(const QString &selectedMap, const std::function<void(const QString &)> &tell)
{
    if (!m_paths.path(MapFolder::TempMmp, selectedMap))
        return;
    // Cutting six characters from "wil6p.mmp" leaves "wil", to which the loop adds the player
    // count and suffix.
    const QString base = selectedMap.chopped(6);
    for (const QString &suffix : {QStringLiteral("p.mmp"), QStringLiteral(".mmp")}) {
        for (int players = 2; players <= 6; ++players) {
            const QString name = base + QString::number(players) + suffix;
            const auto paths = m_paths.between(MapFolder::TempMmp, MapFolder::Data, name);
            // between() also gives a source path when no such file exists, so a missing variant is
            // passed over silently here.
            if (paths && CheckedFiles::exists(paths->first) && m_files.copy(paths->first, paths->second))
                tell(QStringLiteral("Copied ") + paths->first + QStringLiteral(" to ") + paths->second);
        }
    }
}
