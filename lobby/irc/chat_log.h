#pragma once

#include "common/chat_sink.h"

#include <QObject>
#include <QList>
#include <QString>
#include <functional>

// The chat history as the core sees it: every part writes its lines through show(). The view (a text
// widget in the UI, a list in the tests) follows the signals.
class ChatLog : public QObject, public ChatSink {
    Q_OBJECT

public:
    static constexpr int kMaxCharacters = 65000;

    using Clock = std::function<QString()>; // the current local time as text, e.g. "14:05:09"

    explicit ChatLog(QObject *parent = nullptr);

    // Append one line in one colour. Never fails towards the caller.
    void show(ChatColour colour, const QString &text) override;
    void showStatus(ChatColour colour, const QString &text) override;
    void clear();

    void setTimestamps(bool on) { m_timestamps = on; }
    bool timestamps() const { return m_timestamps; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    struct Line {
        QString text;
        ChatColour colour;
    };
    // The lines since the last clear (bounded by the character rule), for a view that binds late.
    const QList<Line> &history() const { return m_history; }

    // Characters held, counted as the history counts them (each line ends with CR LF).
    qsizetype characterCount() const { return m_characters; }

    // Called when show() itself fails, with the failing source line: report and notice are the caller's business.
    void setFailureHandler(std::function<void(int line, const QString &text)> handler) { m_onFailure = std::move(handler); }

signals:
    // `line` is the text as shown, without line end.
    void lineAppended(const QString &line, ChatColour colour);
    // The last line, a status line, now reads `line`.
    void lastLineReplaced(const QString &line, ChatColour colour);
    void cleared();

private:
    void append(ChatColour colour, const QString &text, bool status);

    bool m_timestamps = true;
    bool m_lastIsStatus = false;
    Clock m_clock;
    qsizetype m_characters = 0;
    QList<Line> m_history;
    std::function<void(int, const QString &)> m_onFailure;
};
