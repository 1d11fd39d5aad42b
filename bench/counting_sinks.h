#pragma once

#include "common/chat_sink.h"
#include "gta2/status_sink.h"

#include <QStringList>

// Status and chat lines are kept, as the status box and the chat history would keep them; the bench
// reads back how many there were and any red chat line (a failed copy or move).
class KeptStatus : public StatusSink {
public:
    void addStatus(const QString &line) override { lines.append(line); }
    QStringList lines;
};

class KeptChat : public ChatSink {
public:
    void show(ChatColour colour, const QString &text) override
    {
        lines.append(text);
        if (colour == ChatColour::Red)
            ++red;
    }
    QStringList lines;
    int red = 0;
};
