#include "chat_view.h"

#include "common/link_finder.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

ChatView::ChatView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    viewport()->setMouseTracking(true);
}

void ChatView::appendLine(const QString &line, ChatColour colour)
{
    QTextCharFormat plain;
    plain.setForeground(toQColor(colour));

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    qsizetype done = 0;
    for (const ChatLink &link : LinkFinder::find(line)) {
        cursor.insertText(line.mid(done, link.start - done), plain);
        QTextCharFormat linkFormat = plain;
        linkFormat.setAnchor(true);
        linkFormat.setAnchorHref(link.url.toString(QUrl::FullyEncoded));
        linkFormat.setFontUnderline(true);
        cursor.insertText(line.mid(link.start, link.length), linkFormat);
        done = link.start + link.length;
    }
    cursor.insertText(line.mid(done), plain);
    cursor.insertBlock(QTextBlockFormat(), plain);
    cursor.endEditBlock();

    // The caret follows the new line so that it scrolls into view.
    setTextCursor(cursor);
    ensureCursorVisible();
}

void ChatView::clearLines()
{
    clear();
}

QUrl ChatView::linkAt(const QPoint &viewportPos) const
{
    const QTextCursor cursor = cursorForPosition(viewportPos);
    const QTextBlock block = cursor.block();
    if (!block.isValid() || !block.layout())
        return {};
    // The cursor lies between two characters: take the one the point is over.
    int inBlock = cursor.position() - block.position();
    if (viewportPos.x() < cursorRect(cursor).left())
        --inBlock;
    if (inBlock < 0 || inBlock >= block.length() - 1)
        return {};
    const QTextLine textLine = block.layout()->lineForTextPosition(inBlock);
    if (!textLine.isValid())
        return {};
    // A point right of the line's last character is over no character.
    const QRectF lineRect = textLine.naturalTextRect().translated(
        blockBoundingGeometry(block).translated(contentOffset()).topLeft());
    if (!lineRect.contains(viewportPos))
        return {};
    for (const QTextLayout::FormatRange &range : block.textFormats()) {
        if (inBlock >= range.start && inBlock < range.start + range.length && range.format.isAnchor()) {
            const QUrl url(range.format.anchorHref(), QUrl::StrictMode);
            return LinkFinder::isOpenable(url) ? url : QUrl();
        }
    }
    return {};
}

void ChatView::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QUrl();
    QPlainTextEdit::mousePressEvent(event);
}

void ChatView::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    // A click opens the link; a drag that selects text from it does not.
    if (event->button() == Qt::LeftButton && !m_pressedLink.isEmpty() && !textCursor().hasSelection()
        && linkAt(event->position().toPoint()) == m_pressedLink)
        emit linkActivated(m_pressedLink);
    m_pressedLink.clear();
}

void ChatView::mouseMoveEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(linkAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}
