#pragma once

#include "platform/action_result.h"

#include "common/chat_colour.h"

#include <QString>
#include <functional>

// The file checks run on the GTA2 folder before a launch: sound banks for the styles that lack them,
// and whether the lobby may write into the folder.
class Gta2FolderChecks {
public:
    using Chat = std::function<void(ChatColour, const QString &)>;

    Gta2FolderChecks(QString folder, Chat chat) : m_folder(std::move(folder)), m_chat(std::move(chat)) {}

    // Gives "slayer" and "sanb" the "wil" sound banks when they have none. False when the folder has no
    // sound banks at all (the message is shown; the caller lets the user choose the folder).
    bool checkAudioFiles();
    // Writes "data/writetest.dat"; failed, with the system's reason, when the folder is not writable.
    ActionResult writeTest();

private:
    bool exists(const QString &relative) const;
    void copyChecked(const QString &source, const QString &target);

    QString m_folder; // ends with "/" or is empty
    Chat m_chat;
};
