#pragma once

#include "common/chat_sink.h"

#include <QList>
#include <QPair>

// Keeps every chat line with its colour.
class RecordingChat : public ChatSink {
public:
    void show(ChatColour colour, const QString &text) override { lines.append({colour, text}); }
    QList<QPair<ChatColour, QString>> lines;
};
