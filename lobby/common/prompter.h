#pragma once

#include <QString>
#include <functional>

// The few questions and notices the core must put to the user. The UI answers with dialogs, the tests
// with scripted answers. Every call returns at once; the answer arrives through the callback, so no
// network or timer handler ever runs a nested event loop.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A notice with an OK button (icon: warning when `warning`); `closed` runs once it is dismissed.
    virtual void inform(const QString &title, const QString &text, bool warning, std::function<void()> closed = {}) = 0;

    // A Yes/No question with a warning icon.
    virtual void askYesNo(const QString &title, const QString &text, std::function<void(bool yes)> answer) = 0;

    // A question with OK and Cancel and a question icon; `answer` hears whether OK was pressed.
    virtual void askOkCancel(const QString &title, const QString &text, std::function<void(bool ok)> answer) = 0;

    // A folder picker; an empty answer means the user cancelled.
    virtual void chooseFolder(const QString &title, const QString &startFolder,
                              std::function<void(const QString &folder)> answer) = 0;

    // A password question; nullopt-like empty + cancelled flag.
    virtual void askPassword(const QString &title, const QString &text,
                             std::function<void(bool accepted, const QString &password)> answer) = 0;
};
