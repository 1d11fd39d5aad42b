#pragma once

#include <QString>

class ChatSink;
class QFile;

// The small file routines of the map handling. Each reports its own failure in the chat in Red and
// answers false, so a loop over many maps goes on past one file that failed.
class CheckedFiles {
public:
    enum class Mode { Input, Output };

    explicit CheckedFiles(ChatSink &chat) : m_chat(chat) {}

    // Whether `path` names a file. A path ending in "/" asks whether that folder holds any file.
    // Never reports: a missing file is an answer, not a failure.
    static bool exists(const QString &path);

    // Opens `file` (its name already set) for reading (Input) or writing (Output).
    bool open(QFile &file, Mode mode);
    // Copies `source` over `target`; the target is replaced only once the copy is complete.
    bool copy(const QString &source, const QString &target);
    // Deletes `path`: the second half of a move, and reported as one.
    bool remove(const QString &path);
    // A copy, then the source deleted; the source stays when the copy failed.
    bool move(const QString &source, const QString &target);

private:
    ChatSink &m_chat;
};
