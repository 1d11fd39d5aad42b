#pragma once

#include "prompter.h"

// Declines every question at once (no, cancelled, no folder, no password), for the programs that have
// nobody to ask: benchmarks and fuzzers.
class DecliningPrompter : public Prompter {
public:
    void inform(const QString &, const QString &, bool, std::function<void()> closed) override
    {
        if (closed)
            closed();
    }
    void askYesNo(const QString &, const QString &, std::function<void(bool)> answer) override { answer(false); }
    void askOkCancel(const QString &, const QString &, std::function<void(bool)> answer) override { answer(false); }
    void chooseFolder(const QString &, const QString &, std::function<void(const QString &)> answer) override { answer(QString()); }
    void askPassword(const QString &, const QString &, std::function<void(bool, const QString &)> answer) override { answer(false, QString()); }
};
