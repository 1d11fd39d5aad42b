#pragma once

#include <QObject>
#include <QString>

class ChatSink;
class Gta2Install;
class ShellLauncher;
class WindowDriver;

// The optional GTA2 Manager tool that sits in the GTA2 folder (menu command "Launch GTA2 Manager...").
class Gta2Manager : public QObject {
    Q_OBJECT

public:
    static QString windowTitle() { return QStringLiteral("GTA2 Manager"); }
    static QString fileName() { return QStringLiteral("GTA2MA~1.EXE"); }

    Gta2Manager(const Gta2Install &gta2, WindowDriver &windows, ShellLauncher &shell, ChatSink &chat, QObject *parent = nullptr)
        : QObject(parent), m_gta2(gta2), m_windows(windows), m_shell(shell), m_chat(chat) {}

    // Brings a running GTA2 Manager to the front, or starts the one in the GTA2 folder; when neither
    // can be done, the chat says so in Red. The windows and the shell answer later (under Wine); a
    // second launch meanwhile does nothing.
    void launch();

private:
    void startFromGta2Folder();
    void finish(bool launched);

    const Gta2Install &m_gta2;
    WindowDriver &m_windows;
    ShellLauncher &m_shell;
    ChatSink &m_chat;
    bool m_launching = false;
};
