#pragma once

#include <QString>

// A chat line as it may be shown: text from the network holds whatever a peer typed or forged.
// Control characters become visible pictures (a NUL no longer hides the rest of the chat from
// assistive technology), line ends and vertical tabs blanks (a line never forges another), and
// explicit direction changes stay inside the line: it is isolated left to right and every
// embedding, override or isolate it opens is closed at its end.
QString visibleText(const QString &text);
