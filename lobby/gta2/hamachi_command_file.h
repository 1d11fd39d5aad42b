#pragma once

#include "platform/action_result.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The file that makes Hamachi for Windows join a network when the shell opens it: "gta2lb.hamachi" in
// the user's documents folder, exactly three lines, each ended by CR LF. The name and password come
// from another player, so one holding a line break, which would add lines of its own, is refused.
class HamachiCommandFile {
public:
    static QString fileName() { return QStringLiteral("gta2lb.hamachi"); }

    // Nothing when the name and password can go into the file; otherwise the line that says why not.
    static std::optional<QString> refusal(const QString &network, const QString &password);
    static QByteArray contents(const QString &network, const QString &password);

    // Writes the file at `path` in one piece (a crash leaves the old file or the new one), its folder
    // made first when `makeFolder` and missing. A failure answers with its reason.
    static ActionResult write(const QString &path, const QString &network, const QString &password, bool makeFolder);
};
