#pragma once

#include "gta2/pe_version_reader.h"

#include <QString>

#include <optional>

// The GTA2 version as the lobby names it: a label shown to the user ("9.6", "9.6F", "10.3", "10.5",
// "8.9" or "?") and the short code sent to other lobbies ("0", "3", "1", "2", "demo" or "?").
class Gta2Version {
public:
    // 9.6.0.0 of exactly this size is the fixed 9.6 build ("9.6F").
    static constexpr qint64 kFixed96Size = 1667072;

    QString label = QStringLiteral("?");
    QString code = QStringLiteral("?");

    // "a.b.c.d" with at most two trailing ".0" removed: 9.6.0.0 gives "9.6", 10.5.0.1 stays as it is.
    static QString versionText(const PeVersionReader::FileVersion &version);
    static Gta2Version fromText(const QString &text, qint64 fileSize);
    // The version of an executable; nothing when it has no readable version resource (callers then
    // keep what they knew before).
    static std::optional<Gta2Version> ofExecutable(const QString &path);

    bool operator==(const Gta2Version &) const = default;
};
