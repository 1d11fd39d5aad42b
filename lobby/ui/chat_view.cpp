/*
 * Lines wait in m_pending until a zero-length timer, or a direct call, has showPendingLines()
 * insert them in one edit. insertLine() splits a line into plain and link pieces and stores each
 * address in the character format, where linkAt() later finds it. The document ends in an empty
 * block after the last line, and both inserting and replacing rely on that. For the mouse, the
 * link under the press is remembered and compared with the one under the release.
 */
#include "chat_view.h"

#include "common/link_finder.h"

#include <QMimeData>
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
    // Without tracking, moves arrive only while a button is held, and the pointer would not change
    // when hovering over a link.
    viewport()->setMouseTracking(true);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(0);
    connect(&m_showTimer, &QTimer::timeout, this, &ChatView::showPendingLines);
}

namespace {

constexpr QChar kBreak(0x200B); // zero-width space

// `text` with a break opportunity inside every run of more than ChatView::kLongestUnbrokenWord
// non-blank characters: laying out one unbreakable word costs time that grows faster than its length.
QString breakable(const QString &text)
{
    QString out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        run = c.isSpace() ? 0 : run + 1;
        // A break is not put before a low surrogate, since that would split a character stored as
        // two units.
        if (run > ChatView::kLongestUnbrokenWord && !c.isLowSurrogate()) {
            // Copying starts at the first break, so a line without long words is returned as it
            // came.
            if (out.isNull())
                out = text.left(i);
            out += kBreak;
            // The current character already belongs to the new run. A word of 100 letters gets
            // breaks before its 41st and 81st.
            run = 1;
        }
        if (!out.isNull())
            out += c;
    }
    return out.isNull() ? text : out;
}

} // namespace

void ChatView::appendLine(const QString &line, ChatColour colour)
{
    m_pending.append({line, colour});
    if (!m_showTimer.isActive())
        m_showTimer.start();
}

void ChatView::showPendingLines()
{
    // On a direct call the timer may still be running, and its timeout would find nothing left to
    // do.
    m_showTimer.stop();
    if (m_pending.isEmpty())
        return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The edit block groups all insertions into one change, so the layout is updated once for the
    // batch.
    cursor.beginEditBlock();
    for (const PendingLine &line : std::as_const(m_pending))
        insertLine(cursor, line.text, line.colour);
    cursor.endEditBlock();
    m_pending.clear();

    // The caret follows the new lines so that they scroll into view.
    setTextCursor(cursor);
    ensureCursorVisible();
}

// `done` marks the end of what is already inserted. With a link at 4 of length 10, characters 0 to
// 3 go in plain, 4 to 13 as the link, and the rest from 14. This needs the links in ascending
// order without overlap.
void ChatView::insertLine(QTextCursor &cursor, const QString &line, ChatColour colour)
{
    QTextCharFormat plain;
    plain.setForeground(toQColor(colour));
    qsizetype done = 0;
    for (const ChatLink &link : LinkFinder::find(line)) {
        cursor.insertText(breakable(line.mid(done, link.start - done)), plain);
        QTextCharFormat linkFormat = plain;
        linkFormat.setAnchor(true);
        // The address is kept whole here because the visible text may contain added breaks.
        linkFormat.setAnchorHref(link.url.toString(QUrl::FullyEncoded));
        linkFormat.setFontUnderline(true);
        cursor.insertText(breakable(line.mid(link.start, link.length)), linkFormat);
        done = link.start + link.length;
    }
    cursor.insertText(breakable(line.mid(done)), plain);
    // Opens the empty block the next line is written into; the plain format keeps a link's look
    // from carrying over.
    cursor.insertBlock(QTextBlockFormat(), plain);
}

void ChatView::replaceLastLine(const QString &line, ChatColour colour)
{
    // A line still waiting is not in the document yet, so it is swapped in the queue.
    if (!m_pending.isEmpty()) {
        m_pending.last() = {line, colour};
        return;
    }
    // The document ends in the empty block after the last line: take that line's block away.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The selection runs from the empty last block back to the start of the line before it, so the
    // removal leaves one empty block again. With no earlier block there is nothing to replace, and
    // `line` is dropped.
    if (!cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor))
        return;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
    appendLine(line, colour);
}

void ChatView::clearLines()
{
    // Lines queued before the clearing would otherwise appear after it.
    m_pending.clear();
    m_showTimer.stop();
    clear();
}

QMimeData *ChatView::createMimeDataFromSelection() const
{
    QMimeData *mime = QPlainTextEdit::createMimeDataFromSelection();
    // Removes the added breaks so that a copied address works elsewhere; any zero-width space
    // already in the chat text goes too.
    if (mime && mime->hasText())
        mime->setText(mime->text().remove(kBreak));
    return mime;
}

QUrl ChatView::linkAt(const QPoint &viewportPos) const
{
    const QTextCursor cursor = cursorForPosition(viewportPos);
    const QTextBlock block = cursor.block();
    if (!block.isValid() || !block.layout())
        return {};
    // The cursor lies between two characters: take the one the point is over.
    int inBlock = cursor.position() - block.position();
    // Over the right half of a character the nearest cursor position is the one after it, so step
    // back to the character itself.
    if (viewportPos.x() < cursorRect(cursor).left())
        --inBlock;
    // The block's length includes its separator, hence the minus one.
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
    // The base class goes first so that the selection tested below is up to date.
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
