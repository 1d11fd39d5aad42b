#pragma once

#include "common/chat_colour.h"

#include <QString>

// Where a module's chat lines go. Every part of the lobby that tells the user something takes one;
// the chat history implements it, and tests may record the lines instead.
class ChatSink {
public:
    virtual ~ChatSink() = default;

    // Appends one line in one colour to the chat history. Never fails towards the caller.
    virtual void show(ChatColour colour, const QString &text) = 0;

    // A line about progress that later progress replaces: it takes the place of the previous status
    // line while nothing else was shown since, and appends otherwise.
    virtual void showStatus(ChatColour colour, const QString &text) { show(colour, text); }
};
