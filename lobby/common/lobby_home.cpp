/*
 * Resolves the lobby's folder from the environment or the executable's place and returns it
 * absolute, cleaned and slash-terminated.
 */
#include "lobby_home.h"

#include <QCoreApplication>
#include <QDir>

QString lobbyHomeFolder()
{
    QString folder = qEnvironmentVariable("ANYWHERE_LOBBY_HOME");
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // Only a root such as "/" keeps its slash through cleanPath.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
