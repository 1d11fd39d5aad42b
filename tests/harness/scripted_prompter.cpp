/*
 * Logs each question and answers it through the callback before the call returns, taking answers
 * from the matching queue in the order they were added. With one `true` in yesNoAnswers, the first
 * question gets Yes and the second gets No, because an empty queue means refusal.
 */
#include "scripted_prompter.h"

void ScriptedPrompter::inform(const QString &, const QString &text, bool, std::function<void()> closed)
{
    asked << QStringLiteral("inform: ") + text;
    if (closed)
        closed();
}

void ScriptedPrompter::askYesNo(const QString &, const QString &text, std::function<void(bool)> answer)
{
    asked << QStringLiteral("yesno: ") + text;
    answer(yesNoAnswers.isEmpty() ? false : yesNoAnswers.dequeue());
}

void ScriptedPrompter::askOkCancel(const QString &, const QString &text, std::function<void(bool)> answer)
{
    asked << QStringLiteral("okcancel: ") + text;
    // Runs before the queue is looked at, so the hook can still add the answer to this very
    // question.
    if (whileAsking)
        whileAsking(text);
    answer(okCancelAnswers.isEmpty() ? false : okCancelAnswers.dequeue());
}

void ScriptedPrompter::chooseFolder(const QString &title, const QString &, std::function<void(const QString &)> answer)
{
    asked << QStringLiteral("folder: ") + title;
    answer(folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue());
}

void ScriptedPrompter::askPassword(const QString &, const QString &text, std::function<void(bool, const QString &)> answer)
{
    asked << QStringLiteral("password: ") + text;
    // A queued empty password still counts as given: it answers true with an empty text, unlike an
    // empty queue.
    if (passwordAnswers.isEmpty())
        answer(false, QString());
    else
        answer(true, passwordAnswers.dequeue());
}
