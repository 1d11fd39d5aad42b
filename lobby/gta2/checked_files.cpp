/*
 * Tests, opens, copies, deletes and moves single files, turning a failure into one red chat line
 * and a false result. A move tries a plain rename and otherwise falls back on the copy and the
 * delete, which then do the reporting.
 */
#include "checked_files.h"

#include "common/chat_sink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool CheckedFiles::exists(const QString &path)
{
    // Hidden and system files count too; subfolders do not.
    if (path.endsWith(QLatin1Char('/')))
        return !QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    return QFileInfo(path).isFile();
}

bool CheckedFiles::open(QFile &file, Mode mode)
{
    const bool input = mode == Mode::Input;
    if (file.open(input ? QIODevice::ReadOnly : QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    m_chat.show(ChatColour::Red, QStringLiteral("Unable to open ") + file.fileName() + QStringLiteral(" for ")
                                     + (input ? QStringLiteral("input") : QStringLiteral("output")) + QStringLiteral(".  Error ")
                                     + file.errorString());
    return false;
}

bool CheckedFiles::copy(const QString &source, const QString &target)
{
    QString error;
    QFile in(source);
    // QSaveFile writes to a temporary file, so leaving without commit() keeps the old target
    // intact.
    QSaveFile out(target);
    if (!QFileInfo(source).isFile())
        error = QStringLiteral("File not found");
    else if (!in.open(QIODevice::ReadOnly))
        error = in.errorString();
    else if (!out.open(QIODevice::WriteOnly))
        error = out.errorString();
    else {
        // A 150,000-byte file passes as chunks of 65,536, 65,536 and 18,928 bytes; a short write
        // ends the loop through the error text.
        while (error.isEmpty() && !in.atEnd()) {
            const QByteArray chunk = in.read(64 * 1024);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                error = in.errorString();
            else if (out.write(chunk) != chunk.size())
                error = out.errorString();
        }
        if (error.isEmpty() && !out.commit())
            error = out.errorString();
    }
    if (error.isEmpty())
        return true;
    m_chat.show(ChatColour::Red, QStringLiteral("Unable to copy ") + source + QStringLiteral(" to ") + target + QStringLiteral(".  Error ") + error);
    return false;
}

bool CheckedFiles::remove(const QString &path)
{
    QFile file(path);
    if (file.remove())
        return true;
    m_chat.show(ChatColour::Red, QStringLiteral("Unable to move ") + path + QStringLiteral(".  Error ") + file.errorString());
    return false;
}

// A rename first, when nothing is in the way: it neither copies nor syncs, and it frees and takes no
// inode, which on ext4 made each copy-and-delete slower the more maps had just been moved. A target
// that exists is replaced by the copy, as before.
bool CheckedFiles::move(const QString &source, const QString &target)
{
    if (QFileInfo(source).isFile() && !QFileInfo::exists(target) && QFile::rename(source, target))
        return true;
    // The source is deleted only after a committed copy. If that delete fails, both files exist
    // and the answer is false.
    return copy(source, target) && remove(source);
}
