/*
 * Runs one Edit menu for two text boxes, the read-only history and the chat input. The target
 * decides which box an action reaches: a right click sets it before the menu opens, and it stays
 * set for the menu bar afterwards. Each opening enables the items anew from that box's selection
 * and the clipboard. Paste is the exception, as it goes to the input for either target.
 */
#include "edit_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace {

struct Caption {
    QString text;
    QString key;
};

// QMenu shows what follows a tab in the shortcut column, as in "&Undo" and "Ctrl+Z". The key is
// only text here: no shortcut is registered, so the keys stay with the box that has the focus.
void setCaption(QAction *action, const Caption &caption, EditMenu::CaptionForm form)
{
    action->setText(form == EditMenu::CaptionForm::MenuBar ? caption.text + QLatin1Char('\t') + caption.key : caption.text);
}

} // namespace

EditMenu::EditMenu(QPlainTextEdit *history, QLineEdit *input, QWidget *parent)
    : QObject(parent)
    , m_history(history)
    , m_input(input)
    , m_menu(new QMenu(QStringLiteral("&Edit"), parent))
{
    m_menu->setObjectName(QStringLiteral("mnuEdit"));
    // The actions start without text; setCaptionForm below fills them and needs all six to exist.
    m_undo = m_menu->addAction(QString(), this, &EditMenu::undo);
    m_menu->addSeparator();
    m_cut = m_menu->addAction(QString(), this, &EditMenu::cut);
    m_copy = m_menu->addAction(QString(), this, &EditMenu::copy);
    m_paste = m_menu->addAction(QString(), this, &EditMenu::paste);
    m_delete = m_menu->addAction(QString(), this, &EditMenu::remove);
    m_menu->addSeparator();
    m_selectAll = m_menu->addAction(QString(), this, &EditMenu::selectAll);
    setCaptionForm(CaptionForm::MenuBar);

    connect(m_menu, &QMenu::aboutToShow, this, &EditMenu::updateEnabled);
}

void EditMenu::setCaptionForm(CaptionForm form)
{
    setCaption(m_undo, {QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z")}, form);
    setCaption(m_cut, {QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X")}, form);
    setCaption(m_copy, {QStringLiteral("&Copy"), QStringLiteral("Ctrl+C")}, form);
    setCaption(m_paste, {QStringLiteral("&Paste"), QStringLiteral("Ctrl+V")}, form);
    setCaption(m_delete, {QStringLiteral("&Delete"), QStringLiteral("Del")}, form);
    setCaption(m_selectAll, {QStringLiteral("Select &All"), QStringLiteral("Ctrl+A")}, form);
}

void EditMenu::popUp(Target target, const QPoint &globalPos)
{
    // Set before popup, since aboutToShow runs updateEnabled with this target.
    m_target = target;
    setCaptionForm(CaptionForm::PopUp);
    // The menu is also the menu bar's: its captions go back once the pop-up closes.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { setCaptionForm(CaptionForm::MenuBar); },
            Qt::SingleShotConnection);
    m_menu->popup(globalPos);
}

void EditMenu::updateEnabled()
{
    bool hasSelection = false;
    bool coversAll = false;
    if (m_target == Target::History) {
        const QTextCursor cursor = m_history->textCursor();
        // For the text "abc" characterCount is 4 and a full selection runs from 0 to 3. An empty
        // history counts as covered, so Select All is off there.
        hasSelection = cursor.hasSelection();
        // The whole text ends before the document's closing paragraph mark.
        coversAll = cursor.selectionStart() == 0 && cursor.selectionEnd() == m_history->document()->characterCount() - 1;
        m_undo->setEnabled(false);
        m_cut->setEnabled(false);
        m_paste->setEnabled(false);
        m_delete->setEnabled(false);
    } else {
        hasSelection = m_input->hasSelectedText();
        // An empty input does not count as covered, so Select All stays on there.
        coversAll = !m_input->text().isEmpty() && m_input->selectionStart() == 0
            && m_input->selectionLength() == m_input->text().size();
        const QClipboard *clipboard = QGuiApplication::clipboard();
        m_paste->setEnabled(clipboard && !clipboard->text().isEmpty());
        m_undo->setEnabled(m_input->isUndoAvailable());
        m_cut->setEnabled(hasSelection);
        m_delete->setEnabled(hasSelection);
    }
    m_copy->setEnabled(hasSelection);
    m_selectAll->setEnabled(!coversAll);
}

void EditMenu::undo()
{
    if (m_target == Target::Input)
        m_input->undo();
}

void EditMenu::cut()
{
    if (m_target == Target::Input)
        m_input->cut();
}

void EditMenu::copy()
{
    if (m_target == Target::Input)
        m_input->copy();
    else
        m_history->copy();
}

void EditMenu::paste()
{
    // Paste always goes to the end of the chat input, whatever the target; the input holds one line.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    QString text = clipboard->text();
    // The pair goes first, so a Windows line break becomes one space and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Moving to the end without marking drops the selection, which insert would otherwise replace.
    m_input->end(false);
    m_input->insert(text);
}

void EditMenu::remove()
{
    // With nothing selected del would take the character after the cursor; updateEnabled offers
    // the item only for a selection.
    if (m_target == Target::Input)
        m_input->del();
}

void EditMenu::selectAll()
{
    if (m_target == Target::Input)
        m_input->selectAll();
    else
        m_history->selectAll();
}
