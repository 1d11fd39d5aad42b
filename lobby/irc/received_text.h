#pragma once

#include <QByteArrayView>
#include <QString>

// The text of a received line. Valid UTF-8 is read as UTF-8; anything else as Windows-1252, the code
// page lobbies on western Windows send, so their euro signs and curly quotes arrive as written. Bytes
// that code page leaves unassigned keep their Latin-1 meaning.
QString decodeReceivedLine(QByteArrayView bytes);
