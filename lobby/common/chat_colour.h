#pragma once

#include <QColor>
#include <QtGlobal>

// The colour of one chat line, as the lobby has always numbered it: blue * 65536 + green * 256 + red.
enum class ChatColour : quint32 {
    Black = 0,
    Red = 255,
    Maroon = 128,
    Green = 32768,
    Navy = 8388608,
    Purple = 8388736,
    Olive = 32896,
    Lime = 65280,
};

inline QColor toQColor(ChatColour colour)
{
    const auto v = static_cast<quint32>(colour);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
