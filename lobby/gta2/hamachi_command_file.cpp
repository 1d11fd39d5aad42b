/*
 * Builds and writes the small text file that tells Hamachi which network to join. contents and
 * write do not check the values themselves, so a caller has to ask refusal first. write reports
 * each failure as a result with a reason to show.
 */
#include "hamachi_command_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

} // namespace

std::optional<QString> HamachiCommandFile::refusal(const QString &network, const QString &password)
{
    if (hasLineBreak(network) || hasLineBreak(password))
        return QStringLiteral("The Hamachi network name or password contains a line break, so Hamachi cannot be told to join it.");
    return std::nullopt;
}

// In the system's own code page, as Hamachi for Windows reads its text files.
QByteArray HamachiCommandFile::contents(const QString &network, const QString &password)
{
    // Each value sits alone on its line with nothing quoted or escaped, which is why a line break
    // inside one cannot be allowed.
    return (QStringLiteral("Type: command/join\r\nName: ") + network + QStringLiteral("\r\nPass: ") + password + QStringLiteral("\r\n"))
        .toLocal8Bit();
}

ActionResult HamachiCommandFile::write(const QString &path, const QString &network, const QString &password, bool makeFolder)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (makeFolder && !QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return ActionResult::failed(QStringLiteral("Unable to create the folder ") + QDir::toNativeSeparators(folder));
    QSaveFile file(path);
    const QByteArray bytes = contents(network, password);
    // The size is compared after encoding, as a character may take several bytes. Until commit
    // succeeds, nothing at the path has changed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return ActionResult::done();
    return ActionResult::failed(QStringLiteral("Unable to open ") + QDir::toNativeSeparators(path) + QStringLiteral(" for output.  Error ")
                                + file.errorString());
}
