/*
 * Checks a GTA2 folder before a launch by filling in missing sound banks from the "wil" pair and
 * by writing a small test file. Paths are joined to the folder text without a separator, so it
 * must end with "/" or be empty.
 */
#include "gta2_folder_checks.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool Gta2FolderChecks::exists(const QString &relative) const
{
    return QFileInfo(m_folder + relative).isFile();
}

void Gta2FolderChecks::copyChecked(const QString &source, const QString &target)
{
    const QString from = m_folder + source;
    const QString to = m_folder + target;
    // QFile::copy() does not overwrite, so an existing target has to go first.
    QFile::remove(to);
    QFile file(from);
    if (!file.copy(to))
        m_chat(ChatColour::Red, QStringLiteral("Unable to copy ") + from + QStringLiteral(" to ") + to + QStringLiteral(".  Error ") + file.errorString());
}

bool Gta2FolderChecks::checkAudioFiles()
{
    if (exists(QStringLiteral("data/audio/wil.sdt")) && exists(QStringLiteral("data/audio/wil.raw"))) {
        for (const QString &style : {QStringLiteral("slayer"), QStringLiteral("sanb")}) {
            // The .raw file alone decides: with slayer.sty present and slayer.raw missing, both
            // slayer.raw and slayer.sdt are replaced.
            if (exists(QStringLiteral("data/") + style + QStringLiteral(".sty")) && !exists(QStringLiteral("data/audio/") + style + QStringLiteral(".raw"))) {
                copyChecked(QStringLiteral("data/audio/wil.raw"), QStringLiteral("data/audio/") + style + QStringLiteral(".raw"));
                copyChecked(QStringLiteral("data/audio/wil.sdt"), QStringLiteral("data/audio/") + style + QStringLiteral(".sdt"));
            }
        }
        return true;
    }
    // Reached when at least one "wil" file is missing; wil.raw alone is enough to pass, but
    // nothing is copied.
    if (exists(QStringLiteral("data/audio/wil.raw")))
        return true;
    if (m_folder.isEmpty())
        m_chat(ChatColour::Red, QStringLiteral("Where is GTA2 really installed?"));
    else
        m_chat(ChatColour::Red, m_folder + QStringLiteral("data/audio/wil.raw is missing.  Is ") + m_folder
                                    + QStringLiteral(" your correct GTA2 folder?"));
    return false;
}

ActionResult Gta2FolderChecks::writeTest()
{
    QSaveFile file(m_folder + QStringLiteral("data/writetest.dat"));
    // The text is six bytes, four letters plus CR and LF; a shorter write counts as failure.
    if (file.open(QIODevice::WriteOnly) && file.write("test\r\n") == 6 && file.commit())
        return ActionResult::done();
    return ActionResult::failed(file.errorString());
}
