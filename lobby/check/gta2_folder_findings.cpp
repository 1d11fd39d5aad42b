/*
 * Examines a GTA2 folder on disk and reports the result as setup check lines. An unchosen or
 * absent folder gives a single problem and ends the examination. Otherwise write access and the
 * program are reported first, and the sounds and maps follow only when gta2.exe is a known
 * version. Each helper looks at one matter and returns one line. They join paths by plain
 * concatenation, so the folder must end with a slash.
 */
#include "gta2_folder_findings.h"

#include "gta2/gta2_version.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFolder = QStringLiteral("GTA2's folder");
const QString kProgram = QStringLiteral("gta2.exe");
const QString kSounds = QStringLiteral("Sound files");
const QString kMaps = QStringLiteral("Maps");

const QString kChooseFolder = QStringLiteral("Choose GTA2's folder in Tools > Settings (the folder that holds gta2.exe).");

SetupCheckLine programLine(const QString &folder)
{
    const QString path = folder + QStringLiteral("gta2.exe");
    if (!QFileInfo(path).isFile())
        return SetupCheckLine::problem(kProgram, QStringLiteral("%1 is missing.").arg(QDir::toNativeSeparators(path)), kChooseFolder);
    const std::optional<Gta2Version> version = Gta2Version::ofExecutable(path);
    // A file without a readable version and one whose code is "?" get the same answer: unknown.
    if (!version || version->code == QLatin1String("?")) {
        return SetupCheckLine::problem(kProgram, QStringLiteral("%1 is not a GTA2 version the lobby knows.").arg(QDir::toNativeSeparators(path)),
                                       QStringLiteral("Install a GTA2 the lobby knows (9.6, 10.3 or 10.5) into this folder."));
    }
    return SetupCheckLine::ok(kProgram, QStringLiteral("version %1").arg(version->label));
}

SetupCheckLine soundLine(const QString &folder)
{
    // Both files are tested before answering, so one line can name every missing file.
    QStringList missing;
    for (const QString &name : {QStringLiteral("data/audio/wil.sdt"), QStringLiteral("data/audio/wil.raw")}) {
        if (!QFileInfo(folder + name).isFile())
            missing << name;
    }
    if (missing.isEmpty())
        return SetupCheckLine::ok(kSounds, QStringLiteral("data/audio holds GTA2's sound banks."));
    return SetupCheckLine::problem(kSounds, QStringLiteral("Missing: %1.").arg(missing.join(QStringLiteral(", "))),
                                   QStringLiteral("Install GTA2 again: its sound banks are part of the installation."));
}

SetupCheckLine mapLine(const QString &folder)
{
    const QDir data(folder + QStringLiteral("data"));
    if (!data.exists())
        return SetupCheckLine::problem(kMaps, QStringLiteral("%1 is missing.").arg(QDir::toNativeSeparators(data.path())), kChooseFolder);
    const auto count = data.entryList({QStringLiteral("*.mmp")}, QDir::Files).size();
    // A count equal to kGta2MapLimit is still ok; one more turns the line into a note.
    if (count > kGta2MapLimit) {
        return SetupCheckLine::note(kMaps, QStringLiteral("%1 maps in data; GTA2 lists only %2.").arg(count).arg(kGta2MapLimit),
                                    QStringLiteral("Hosting and joining put the game's map among those GTA2 lists; to see others in "
                                                   "GTA2's own list, move some maps out of the data folder."));
    }
    // One map reads "1 map in data", three read "3 maps in data". An empty data folder is ok too,
    // as "0 maps".
    return SetupCheckLine::ok(kMaps, QStringLiteral("%1 in data (GTA2 lists up to %2).")
                                         .arg(count == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(count))
                                         .arg(kGta2MapLimit));
}

SetupCheckLine writableLine(const QString &folder)
{
    const QFileInfo data(folder + QStringLiteral("data"));
    // A missing data folder passes here, because mapLine is the one that reports it.
    if (data.isDir() && !data.isWritable()) {
        return SetupCheckLine::problem(kFolder, QStringLiteral("The lobby may not write into %1; it copies maps there.").arg(QDir::toNativeSeparators(data.filePath())),
                                       QStringLiteral("Give your user write access to GTA2's folder, or install GTA2 into a folder of your own."));
    }
    return SetupCheckLine::ok(kFolder, QDir::toNativeSeparators(folder));
}

} // namespace

SetupCheckLines gta2FolderFindings(const QString &folder)
{
    if (folder.isEmpty()) {
        return {SetupCheckLine::problem(kFolder, QStringLiteral("No folder is chosen, and none of the usual places holds gta2.exe."),
                                        kChooseFolder)};
    }
    if (!QFileInfo(folder).isDir())
        return {SetupCheckLine::problem(kFolder, QStringLiteral("%1 does not exist.").arg(QDir::toNativeSeparators(folder)), kChooseFolder)};
    SetupCheckLines lines{writableLine(folder), programLine(folder)};
    // last() is the program's line, so programLine must stay at the end of the initial list. A
    // write problem alone does not hold back the sound and map lines.
    if (lines.last().verdict == SetupCheckLine::Verdict::Ok) {
        lines << soundLine(folder);
        lines << mapLine(folder);
    }
    return lines;
}
