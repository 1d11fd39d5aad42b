#include "chat_log.h"

#include "common/lobby_error.h"
#include "irc/visible_text.h"

#include <QLocale>
#include <QTime>

ChatLog::ChatLog(QObject *parent)
    : QObject(parent)
    , m_clock([] {
        // The system's time format without the time zone, e.g. "14:05:09".
        QString format = QLocale::system().timeFormat(QLocale::LongFormat);
        format.remove(QLatin1Char('t'));
        return QTime::currentTime().toString(format.trimmed());
    })
{
}

void ChatLog::show(ChatColour colour, const QString &text)
{
    try {
        QString line = visibleText(text);
        if (m_timestamps)
            line = m_clock() + QStringLiteral(" - ") + line;
        if (m_characters > kMaxCharacters)
            clear();
        m_characters += line.size() + 2;
        m_history.append({line, colour});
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
    emit cleared();
}
