/*
 * Puts notices and questions to the user through Qt dialogs that are opened without waiting. Each
 * method builds a dialog on the heap, connects its finished signal to the caller's callback and
 * opens it, so the method returns before the user has answered. The dialog deletes itself when it
 * closes, and the callback, moved into the connection, goes with it. An empty callback is allowed
 * throughout.
 */
#include "ui_prompter.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

void UiPrompter::inform(const QString &title, const QString &text, bool warning, std::function<void()> closed)
{
    auto *box = new QMessageBox(warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                                QMessageBox::Ok, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Markup in the text is shown as it is written, not rendered.
    box->setTextFormat(Qt::PlainText);
    // The finished signal comes however the box is closed, by Esc or the close box too.
    if (closed)
        QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)](int) { closed(); });
    box->open();
}

void UiPrompter::askYesNo(const QString &title, const QString &text, std::function<void(bool yes)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(answer)](int) {
        // Closing in a way other than the Yes button counts as no. The box can still be asked
        // here, since its deletion waits for the event loop.
        const bool yes = box->clickedButton() == box->button(QMessageBox::Yes);
        if (answer)
            answer(yes);
    });
    box->open();
}

void UiPrompter::askOkCancel(const QString &title, const QString &text, std::function<void(bool ok)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    // Enter accepts; Esc and the close box come out as false below.
    box->setDefaultButton(QMessageBox::Ok);
    QObject::connect(box, &QMessageBox::finished, box, [box, answer = std::move(answer)](int) {
        const bool ok = box->clickedButton() == box->button(QMessageBox::Ok);
        if (answer)
            answer(ok);
    });
    box->open();
}

void UiPrompter::chooseFolder(const QString &title, const QString &startFolder,
                              std::function<void(const QString &folder)> answer)
{
    auto *dialog = new QFileDialog(m_parent, title, startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        QString folder;
        // Cancelling leaves the folder empty, which is how the callback learns that nothing was
        // chosen.
        if (result == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            folder = dialog->selectedFiles().constFirst();
        if (answer)
            answer(folder);
    });
    dialog->open();
}

void UiPrompter::askPassword(const QString &title, const QString &text,
                             std::function<void(bool accepted, const QString &password)> answer)
{
    auto *dialog = new QInputDialog(m_parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLabelText(text);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Password);
    QObject::connect(dialog, &QInputDialog::finished, dialog, [dialog, answer = std::move(answer)](int result) {
        // The flag tells an empty password that was accepted from a cancelled dialog; text typed
        // before cancelling is not passed on.
        if (answer)
            answer(result == QDialog::Accepted, result == QDialog::Accepted ? dialog->textValue() : QString());
    });
    dialog->open();
}
