#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reads GTA2 map files ("*.mmp"). They are downloaded from anywhere, so every read is bounded: a file is
// read up to a size limit, a line is cut at a length limit, and any bytes give some lines (read as
// Latin-1, so no byte is lost or refused).
class MapFileReader {
public:
    // One "key = value" line.
    struct KeyLine {
        QString key;
        QString value;
        bool operator==(const KeyLine &) const = default;
    };

    // Real map files are a few KiB; a larger one is not read for the map list.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;
    // Characters of one line that are kept; the rest of a longer line is dropped.
    static constexpr int kMaxLineLength = 4096;
    // Bytes read for the first lines of a file (its description).
    static constexpr qint64 kHeadSize = 64 * 1024;

    // What read() got: the bytes, or none and why (a text for the user).
    struct Contents {
        std::optional<QByteArray> bytes;
        QString error;
    };
    // The file's first `limit` bytes, or the whole file when it is smaller; no bytes when `path` is not
    // a regular file or cannot be read. Devices and pipes are refused unopened, as reading them could
    // block the lobby.
    static Contents read(const QString &path, qint64 limit);

    // The lines of `bytes`, ended by CR, LF or CR LF, at most `maxLines` of them (all when negative).
    static QStringList lines(const QByteArray &bytes, int maxLines = -1);

    // The key line that `line` holds: nullopt for a section header ("[" first), a line without "=" and a
    // line whose key would be empty. The key is the text before the "=" less its last character, the
    // value the text from two characters after it: "Description = Dock" gives "Description" and "Dock".
    static std::optional<KeyLine> keyLine(const QString &line);

    // Every key line of `bytes`, in file order.
    static QList<KeyLine> keyLines(const QByteArray &bytes);

    // The description GTA2 shows: the fifth line from its 15th character on (after "Description = "),
    // at most 100 characters; nullopt when `bytes` has fewer than five lines.
    static std::optional<QString> description(const QByteArray &bytes);
};
