#pragma once

#include <QByteArrayView>
#include <QString>

// Text whose sender may be on Windows: valid UTF-8 is read as UTF-8; anything else as Windows-1252,
// the ANSI code page of western Windows, so euro signs, curly quotes and accented letters arrive as
// written. Bytes that code page leaves unassigned keep their Latin-1 meaning. The IRC receive path
// reads every line with it, and the map handling reads keep.ini with it.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);
