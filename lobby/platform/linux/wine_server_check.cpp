#include "wine_server_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool WineServerCheck::runsFor(const QString &prefix, const QString &procRoot)
{
    const QString folder = QFileInfo(prefix).canonicalFilePath();
    if (folder.isEmpty())
        return false; // no prefix, no server for it
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        entry.toUInt(&isPid);
        if (!isPid)
            continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.read(64).startsWith("wineserver"))
            continue;
        // A process may end between the listing and these reads: it then lists no handles.
        const QDir handles(proc.filePath(entry + QStringLiteral("/fd")));
        for (const QFileInfo &handle : handles.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (handle.symLinkTarget() == folder)
                return true;
        }
    }
    return false;
}
