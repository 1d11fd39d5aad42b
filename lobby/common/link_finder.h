#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

// One web or IRC address found in a chat line.
struct ChatLink {
    qsizetype start = 0;  // position in the line
    qsizetype length = 0; // characters the link covers in the line
    QUrl url;             // what a click opens; always http, https or irc
};

// Finds the addresses in a chat line that may be opened with a click. Only http, https and irc links
// (and "www." names, opened as http) are found: nothing that could start a local program or script.
class LinkFinder {
public:
    static QVector<ChatLink> find(const QString &text);
    // Whether a click on `url` may open it.
    static bool isOpenable(const QUrl &url);
};
