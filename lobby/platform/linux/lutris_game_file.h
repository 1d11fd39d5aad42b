#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// Lutris's files about a Wine game, read from their bytes: the game's file (games/<slug>-<id>.yml)
// and the Wine runner's defaults (runners/wine.yml). Texts are given as written: the paths are
// resolved by the caller.
class LutrisGameFile {
public:
    struct Game {
        QString title;       // from the file name (Lutris keeps the title in its database)
        QString prefix;      // game: prefix:, as written (may start with "~")
        QString exe;         // game: exe:, as written (absolute, or relative to the prefix); may be empty
        QString wineVersion; // wine: version:, the game's own Wine build; empty: the runner's default
    };

    // The game of a game file named `fileName`; nothing for a game without a prefix, which is not a
    // Wine game, and for bytes that are no such file.
    static std::optional<Game> read(QByteArrayView file, const QString &fileName);
    // The title in a game file's name: "grand-theft-auto-2-1701234567.yml" is "Grand Theft Auto 2"
    // (the trailing id dropped, dashes to spaces, each word capitalized).
    static QString title(const QString &fileName);
    // The Wine build the runner's file names for games that name none; empty when it names none.
    static QString runnerVersion(QByteArrayView runnerFile);
};
