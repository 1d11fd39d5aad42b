#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

// The main window's Edit menu. It acts on one target box, the chat history (at start-up) or the chat
// input, and takes that box by a right click, when it pops up at the mouse with its short captions.
class EditMenu : public QObject {
    Q_OBJECT

public:
    enum class Target { History, Input };
    enum class CaptionForm { MenuBar, PopUp };

    EditMenu(QPlainTextEdit *history, QLineEdit *input, QWidget *parent);

    QMenu *menu() const { return m_menu; }
    Target target() const { return m_target; }
    void setTarget(Target target) { m_target = target; }
    // Captions with the key text after a tab (menu bar) or alone (pop-up).
    void setCaptionForm(CaptionForm form);

    // A right click in a chat box: that box becomes the target and the menu pops up at `globalPos`.
    void popUp(Target target, const QPoint &globalPos);

    // Enables the items for the current target, as each opening of the menu does.
    void updateEnabled();

    QAction *undoAction() const { return m_undo; }
    QAction *cutAction() const { return m_cut; }
    QAction *copyAction() const { return m_copy; }
    QAction *pasteAction() const { return m_paste; }
    QAction *deleteAction() const { return m_delete; }
    QAction *selectAllAction() const { return m_selectAll; }

private:
    void undo();
    void cut();
    void copy();
    void paste();
    void remove();
    void selectAll();

    QPlainTextEdit *m_history;
    QLineEdit *m_input;
    QMenu *m_menu;
    Target m_target = Target::History;
    QAction *m_undo;
    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_delete;
    QAction *m_selectAll;
};
