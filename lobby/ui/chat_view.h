#pragma once

#include "common/chat_colour.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>

class QMimeData;
class QTextCursor;

// The chat history box: read-only, one coloured line per chat line shown. Network text is only ever
// inserted as plain text with a character format, never parsed as markup. Web and IRC addresses
// become links; a left click on one asks for it to be opened. Lines shown in one turn of the event
// loop are laid out together, so a burst of thousands costs one layout and one scroll.
class ChatView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ChatView(QWidget *parent = nullptr);

    // Long words wrap anywhere: past this many characters a word gets a break opportunity, in the
    // view only (copied text comes without it).
    static constexpr int kLongestUnbrokenWord = 40;

    // Shows `line` at the end of the next turn of the event loop.
    void appendLine(const QString &line, ChatColour colour);
    // The last line shown now reads `line`.
    void replaceLastLine(const QString &line, ChatColour colour);
    void clearLines();
    // Shows the lines waiting for the end of the turn now.
    void showPendingLines();

    // The link under a point of the viewport, or an empty url.
    QUrl linkAt(const QPoint &viewportPos) const;

signals:
    void linkActivated(const QUrl &url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    struct PendingLine {
        QString text;
        ChatColour colour;
    };
    void insertLine(QTextCursor &cursor, const QString &line, ChatColour colour);

    QUrl m_pressedLink;
    QList<PendingLine> m_pending;
    QTimer m_showTimer;
};
