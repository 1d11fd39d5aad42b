#pragma once

#include "common/app_info.h"

#include <QString>

// Versions as lobbies exchange them: major "." minor, compared as texts in ordinal order.
namespace LobbyVersion {

// This lobby's own version, "1.491".
inline QString text() { return AppInfo::versionText(); }
// Guests older than this are refused.
inline QString oldestAccepted() { return QStringLiteral("1.476"); }
// What a request or announcement without a version counts as.
inline QString unversioned() { return QStringLiteral("1.462"); }

} // namespace LobbyVersion
