#pragma once

#include <QString>

// Names and version texts the lobby shows and sends.
namespace AppInfo {

inline constexpr int kMajor = LOBBY_VERSION_MAJOR;
inline constexpr int kMinor = LOBBY_VERSION_MINOR;

inline QString productName() { return QStringLiteral("Anywhere Lobby"); }

// "1.491"
inline QString versionText() { return QString::number(kMajor) + QLatin1Char('.') + QString::number(kMinor); }

// "Anywhere Lobby v1.491"
inline QString caption() { return productName() + QStringLiteral(" v") + versionText(); }

// "Anywhere Lobby v1.491 - IRC name: Nick"
inline QString captionWithNick(const QString &nick) { return caption() + QStringLiteral(" - IRC name: ") + nick; }

// The tag other lobbies look for in the realname field: "GTA2LB1491".
inline QString realnameTag() { return QStringLiteral("GTA2LB") + QString::number(kMajor) + QString::number(kMinor); }

} // namespace AppInfo
