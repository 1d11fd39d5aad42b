#pragma once

#include "common/prompter.h"

#include <QQueue>
#include <QStringList>

// Answers the lobby's questions from a script and records what was asked.
class ScriptedPrompter : public Prompter {
public:
    QStringList asked;              // "inform: text", "yesno: text", "folder: title", "password: text"
    QQueue<QString> folderAnswers;  // empty string = cancel; no answer queued = cancel
    QQueue<bool> yesNoAnswers;      // none queued = No
    QQueue<QString> passwordAnswers; // none queued = cancelled

    void inform(const QString &title, const QString &text, bool warning, std::function<void()> closed = {}) override;
    void askYesNo(const QString &title, const QString &text, std::function<void(bool)> answer) override;
    void chooseFolder(const QString &title, const QString &startFolder, std::function<void(const QString &)> answer) override;
    void askPassword(const QString &title, const QString &text, std::function<void(bool, const QString &)> answer) override;
};
