/*
 * Keeps the chat history and tells views of each change by signal. show() and showStatus() meet in
 * append(), which adds a line or, when a status line follows another, replaces the last one.
 */
#include "chat_log.h"

#include "common/lobby_error.h"
#include "irc/visible_text.h"

#include <QLocale>
#include <QTime>

ChatLog::ChatLog(QObject *parent)
    : QObject(parent)
    , m_clock([format = QLocale::system().timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed()] {
        // The system's time format without the time zone, e.g. "14:05:09".
        return QTime::currentTime().toString(format);
    })
{
}

void ChatLog::show(ChatColour colour, const QString &text)
{
    append(colour, text, false);
}

void ChatLog::showStatus(ChatColour colour, const QString &text)
{
    append(colour, text, true);
}

void ChatLog::append(ChatColour colour, const QString &text, bool status)
{
    try {
        QString line = visibleText(text);
        if (m_timestamps)
            line = m_clock() + QStringLiteral(" - ") + line;
        if (status && m_lastIsStatus && !m_history.isEmpty()) {
            // The two characters for the line end are already counted, so just the difference goes
            // in: 25 characters in place of 20 add 5.
            m_characters += line.size() - m_history.constLast().text.size();
            m_history.last() = {line, colour};
            emit lastLineReplaced(line, colour);
            return;
        }
        // Tested before the new line is added, so the total may pass the limit until the next
        // added line empties the history.
        if (m_characters > kMaxCharacters)
            clear();
        m_characters += line.size() + 2;
        m_history.append({line, colour});
        m_lastIsStatus = status;
        emit lineAppended(line, colour);
    } catch (const std::exception &e) {
        if (m_onFailure)
            m_onFailure(failureLine(e), failureText(e));
    }
}

void ChatLog::clear()
{
    m_characters = 0;
    m_history.clear();
    m_lastIsStatus = false;
    emit cleared();
}
