/*
 * Gives the listed chat colours their names and any other value its number, so that a failed
 * comparison stays readable.
 */
#pragma once

#include "common/chat_colour.h"

#include <QString>

// A chat colour's name, for readable expectations such as "Purple|text".
inline QString chatColourName(ChatColour colour)
{
    switch (colour) {
    case ChatColour::Black: return QStringLiteral("Black");
    case ChatColour::Red: return QStringLiteral("Red");
    case ChatColour::Maroon: return QStringLiteral("Maroon");
    case ChatColour::Green: return QStringLiteral("Green");
    case ChatColour::Navy: return QStringLiteral("Navy");
    case ChatColour::Purple: return QStringLiteral("Purple");
    case ChatColour::Olive: return QStringLiteral("Olive");
    case ChatColour::Lime: return QStringLiteral("Lime");
    }
    // A value with no case above still yields text: one with the number 255 would print as "255",
    // not as an empty string.
    return QString::number(quint32(colour));
}
