#pragma once

#include <QString>
#include <QStringList>

class ChatSink;
class Gta2Install;

// GTA2's version copies: "9.6.exe", "9.6F.exe", "10.3.exe" and "10.5.exe" beside gta2.exe. Playing
// another version means copying its copy over gta2.exe. Names are matched without regard to case,
// as GTA2's Windows file system matches them.
class Gta2VersionSwitch {
public:
    Gta2VersionSwitch(Gta2Install &gta2, ChatSink &chat) : m_gta2(gta2), m_chat(chat) {}

    // The create-game window's version choices: the copies present, in the order above; the current
    // version alone when there are none.
    QStringList choices() const;
    // The choice that starts selected: the first equal to the current version, else the last.
    static int initialChoice(const QStringList &choices, const QString &currentLabel);

    // Whether `label` is one of the versions that have copies ("9.6", "9.6F", "10.3", "10.5").
    static bool isSwitchable(const QString &label);
    bool hasCopy(const QString &label) const { return !copyOf(label).isEmpty(); }

    // Copies the version copy of `label` over gta2.exe, then detects the version again. Nothing is
    // copied for another label, a missing copy or a copy that does not read as that version. A
    // gta2.exe that is none of the copies is kept first (the chat says where), so nothing is lost.
    void switchTo(const QString &label);

    // The name the player's own gta2.exe is kept under before the first switch overwrites it.
    static QString keptName() { return QStringLiteral("gta2.exe.before-switch"); }

private:
    QString copyOf(const QString &label) const;
    bool keepUnlessCopy(const QString &executable);

    Gta2Install &m_gta2;
    ChatSink &m_chat;
};
