#include "map_keeper.h"

#include "gta2/checked_files.h"
#include "gta2/map_file_name.h"
#include "gta2/map_file_reader.h"
#include "gta2/map_paths.h"
#include "gta2/map_write_test.h"
#include "gta2/status_sink.h"
#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "common/text_decoding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

MapKeeper::MapKeeper(MapPaths &paths, CheckedFiles &files, QString lobbyFolder, StatusSink &status, ChatSink &chat, Report report)
    : m_paths(paths)
    , m_files(files)
    , m_lobbyFolder(std::move(lobbyFolder))
    , m_status(status)
    , m_chat(chat)
    , m_report(std::move(report))
{
    while (m_lobbyFolder.endsWith(QLatin1Char('/')))
        m_lobbyFolder.chop(1);
}

void MapKeeper::keepMaps(const QString &selectedMap)
{
    try {
        if (!MapWriteTest(m_paths.gta2Folder(), m_status).passes() || !mapManagementNeeded())
            return;
        if (!CheckedFiles::exists(keepFile())) {
            m_status.addStatus(keepFile() + QStringLiteral(" does not exist.  No MMP files will be moved to the tempMMP folder."));
            // Nothing is moved, but the map about to be played must still be where GTA2 looks.
            if (!selectedMap.isEmpty() && selectedMap != QLatin1String("-") && !m_paths.holds(MapFolder::Data, selectedMap)
                && m_paths.holds(MapFolder::TempMmp, selectedMap))
                copyBack(selectedMap);
            return;
        }
        const QStringList keep = readKeepList();
        m_status.addStatus(QStringLiteral("Processed ") + QDir::toNativeSeparators(keepFile()));

        // keep.ini's names match as GTA2 matches names: in any case, and two lines for one map count once.
        QSet<QString> kept;
        {
            const MapPaths::FolderIndex inData = m_paths.index(MapFolder::Data);
            const MapPaths::FolderIndex parked = m_paths.index(MapFolder::TempMmp);
            for (const QString &name : keep) {
                const QString key = MapPaths::folded(name);
                if (kept.contains(key))
                    continue;
                kept.insert(key);
                if (!inData.find(name) && parked.find(name))
                    copyBack(name);
            }
        }

        if (!m_paths.tempFolderExists()) {
            if (!m_paths.makeTempFolder())
                throw LobbyError(QStringLiteral("Unable to make the directory ") + m_paths.folder(MapFolder::TempMmp));
            m_status.addStatus(QStringLiteral("Made directory ") + QDir::toNativeSeparators(m_paths.folder(MapFolder::TempMmp)));
        }

        // The names of a map that differ only in case stay or go together.
        QList<QStringList> toPark;
        for (const QStringList &map : m_paths.mapFiles(MapFolder::Data)) {
            if (!kept.contains(MapPaths::folded(map.constFirst())))
                toPark.append(map);
        }
        for (const auto &[source, target] : m_paths.transfers(MapFolder::Data, MapFolder::TempMmp, toPark)) {
            if (m_files.move(source, target))
                m_status.addStatus(QStringLiteral("Moved ") + QDir::toNativeSeparators(source) + QStringLiteral(" to ") + m_paths.shown(MapFolder::TempMmp));
        }

        if (!selectedMap.isEmpty() && selectedMap != QLatin1String("-") && m_paths.holds(MapFolder::TempMmp, selectedMap))
            copyBack(selectedMap);
    } catch (const std::exception &e) {
        const QString text = failureMessage(QStringLiteral("KeepMaps() error: %1 Line: %2"), e);
        m_chat.show(ChatColour::Black, text);
        m_status.addStatus(text);
        m_report(text);
    }
}

// Below GTA2's limit, with nothing parked, there is nothing to manage.
bool MapKeeper::mapManagementNeeded() const
{
    return !m_paths.maps(MapFolder::TempMmp).isEmpty() || m_paths.maps(MapFolder::Data).size() >= kGta2Limit;
}

QString MapKeeper::keepFile() const
{
    return m_lobbyFolder + QStringLiteral("/keep.ini");
}

// The first kKeepLimit lines; blank ones name nothing, and a name that is not a plain map file name is
// refused with a chat line. A keep.ini that cannot be read stops the whole run: an empty list would
// park every map.
QStringList MapKeeper::readKeepList()
{
    QFile file(keepFile());
    if (!m_files.open(file, CheckedFiles::Mode::Input))
        throw LobbyError(QStringLiteral("Unable to read ") + keepFile());
    // Room for kKeepLimit names of the longest length Windows allows.
    const QByteArray bytes = file.read(qint64(kKeepLimit) * (MapFileName::kMaxLength + 2));
    if (file.error() != QFileDevice::NoError)
        throw LobbyError(QStringLiteral("Unable to read ") + keepFile() + QStringLiteral(": ") + file.errorString());
    // UTF-8 keeps any name the lister gives; a keep.ini written on Windows is in its ANSI code page
    // (Windows-1252 on western Windows), with CR LF line ends, often behind a byte order mark.
    QByteArrayView text(bytes);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    const QStringList lines = decodeUtf8OrWindows1252(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    QStringList keep;
    for (const QString &line : lines.mid(0, kKeepLimit)) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        if (const auto why = MapFileName::refusal(name)) {
            m_chat.show(ChatColour::Red, QStringLiteral("keep.ini names \"") + MapFileName::shown(name) + QStringLiteral("\", which is refused: ") + *why
                                             + QLatin1Char('.'));
            continue;
        }
        keep.append(name);
    }
    return keep;
}

void MapKeeper::copyBack(const QString &name)
{
    const auto paths = m_paths.between(MapFolder::TempMmp, MapFolder::Data, name);
    if (paths && m_files.copy(paths->first, paths->second))
        m_status.addStatus(QStringLiteral("Copied ") + QDir::toNativeSeparators(paths->first) + QStringLiteral(" to ") + QDir::toNativeSeparators(paths->second));
}
