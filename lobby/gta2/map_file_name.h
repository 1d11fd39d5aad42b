#pragma once

#include <QString>
#include <optional>

// Whether a name may become a path in GTA2's map folders. Names come from keep.ini, from the games list
// (another player's announcement) and from downloaded files, so only a plain "*.mmp" file name is
// accepted: anything else could copy, move or open a file outside "data" and "data/tempMMP".
class MapFileName {
public:
    // Longer names are refused: Windows allows no longer file name.
    static constexpr int kMaxLength = 255;

    // Why `name` is not a plain map file name, or nullopt when it is one.
    static std::optional<QString> refusal(const QString &name);

    // `name` as a chat line may show it: control characters as "?", cut after 80 characters.
    static QString shown(const QString &name);
};
