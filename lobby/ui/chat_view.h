#pragma once

#include "common/chat_colour.h"

#include <QPlainTextEdit>
#include <QUrl>

// The chat history box: read-only, one coloured line per chat line shown. Network text is only ever
// inserted as plain text with a character format, never parsed as markup. Web and IRC addresses
// become links; a left click on one asks for it to be opened.
class ChatView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ChatView(QWidget *parent = nullptr);

    void appendLine(const QString &line, ChatColour colour);
    void clearLines();

    // The link under a point of the viewport, or an empty url.
    QUrl linkAt(const QPoint &viewportPos) const;

signals:
    void linkActivated(const QUrl &url);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QUrl m_pressedLink;
};
