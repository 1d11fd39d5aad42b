#pragma once

#include <QList>
#include <QString>

// One finding of the setup check: what was looked at, whether it stands in GTA2's way, and for a
// problem the exact fix.
struct SetupCheckLine {
    enum class Verdict {
        Ok,      // fine as it is
        Problem, // keeps GTA2 or its network games from working
        Note,    // worth knowing; nothing to fix
    };

    QString subject; // "Wine", "GTA2's folder", "Ports"
    Verdict verdict = Verdict::Ok;
    QString finding; // what was found
    QString fix;     // what the player should do about a problem; may be empty otherwise

    friend bool operator==(const SetupCheckLine &, const SetupCheckLine &) = default;

    static SetupCheckLine ok(QString subject, QString finding) { return {std::move(subject), Verdict::Ok, std::move(finding), {}}; }
    static SetupCheckLine problem(QString subject, QString finding, QString fix)
    {
        return {std::move(subject), Verdict::Problem, std::move(finding), std::move(fix)};
    }
    static SetupCheckLine note(QString subject, QString finding, QString fix = {})
    {
        return {std::move(subject), Verdict::Note, std::move(finding), std::move(fix)};
    }
};

using SetupCheckLines = QList<SetupCheckLine>;
