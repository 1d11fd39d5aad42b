#include "hamachi_command_file.h"

#include "common/chat_sink.h"

#include <QDir>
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
    return (QStringLiteral("Type: command/join\r\nName: ") + network + QStringLiteral("\r\nPass: ") + password + QStringLiteral("\r\n"))
        .toLocal8Bit();
}

bool HamachiCommandFile::write(const QString &path, const QString &network, const QString &password, ChatSink &chat)
{
    QSaveFile file(path);
    const QByteArray bytes = contents(network, password);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    chat.show(ChatColour::Red, QStringLiteral("Unable to open ") + QDir::toNativeSeparators(path) + QStringLiteral(" for output.  Error ")
                                   + file.errorString());
    return false;
}
