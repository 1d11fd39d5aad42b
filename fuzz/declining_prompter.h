/*
 * Runs each callback inside the asking call itself, so the caller's continuation has finished
 * before the question returns and no event loop is needed.
 */
#pragma once

#include "common/prompter.h"

// Every question is declined at once: a fuzzer never waits on a person.
class DecliningPrompter : public Prompter {
public:
    void inform(const QString &, const QString &, bool, std::function<void()> closed) override
    {
        // Calling an empty std::function throws, so a notice may come without a callback; the
        // questions below call theirs unchecked and need one.
        if (closed)
            closed();
    }
    void askYesNo(const QString &, const QString &, std::function<void(bool)> answer) override { answer(false); }
    void askOkCancel(const QString &, const QString &, std::function<void(bool)> answer) override { answer(false); }
    void chooseFolder(const QString &, const QString &, std::function<void(const QString &)> answer) override { answer(QString()); }
    void askPassword(const QString &, const QString &, std::function<void(bool, const QString &)> answer) override { answer(false, QString()); }
};
