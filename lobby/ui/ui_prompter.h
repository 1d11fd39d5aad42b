#pragma once

#include "common/prompter.h"

#include <QPointer>
#include <QWidget>

// The core's questions and notices as window-modal Qt dialogs. Each call opens its dialog and returns
// at once; the answer arrives through the callback when the user closes it.
class UiPrompter : public Prompter {
public:
    // The window the dialogs belong to (the main window once it exists; none before).
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    void inform(const QString &title, const QString &text, bool warning, std::function<void()> closed = {}) override;
    void askYesNo(const QString &title, const QString &text, std::function<void(bool yes)> answer) override;
    void askOkCancel(const QString &title, const QString &text, std::function<void(bool ok)> answer) override;
    void chooseFolder(const QString &title, const QString &startFolder,
                      std::function<void(const QString &folder)> answer) override;
    void askPassword(const QString &title, const QString &text,
                     std::function<void(bool accepted, const QString &password)> answer) override;

private:
    QPointer<QWidget> m_parent;
};
