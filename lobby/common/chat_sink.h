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
};
