#pragma once

#include "common/prompter.h"

#include <QQueue>
#include <QStringList>

// Answers the lobby's questions from a script and records what was asked.
class ScriptedPrompter : public Prompter {
public:
    QStringList asked;              // "inform: text", "yesno: text", "okcancel: text", "folder: title", "password: text"
    QQueue<QString> folderAnswers;  // empty string = cancel; no answer queued = cancel
    QQueue<bool> yesNoAnswers;      // none queued = No
    QQueue<QString> passwordAnswers; // none queued = cancelled
    QQueue<bool> okCancelAnswers;   // none queued = Cancel
    // Runs while an OK/Cancel question is open, before its answer (to look at the lobby meanwhile).
    std::function<void(const QString &text)> whileAsking;

    void inform(const QString &title, const QString &text, bool warning, std::function<void()> closed = {}) override;
    void askYesNo(const QString &title, const QString &text, std::function<void(bool)> answer) override;
    void askOkCancel(const QString &title, const QString &text, std::function<void(bool)> answer) override;
    void chooseFolder(const QString &title, const QString &startFolder, std::function<void(const QString &)> answer) override;
    void askPassword(const QString &title, const QString &text, std::function<void(bool, const QString &)> answer) override;
};
