/*
 * Derives the settings folder from the environment, falling back to the home folder.
 */
#include "lobby_paths.h"

#include <QDir>

QString lobbySettingsFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    // cleanPath strips a trailing slash, so it is appended afterwards.
    return QDir::cleanPath(base + QStringLiteral("/anywhere-lobby")) + QLatin1Char('/');
}
