#pragma once

#include <QString>
#include <functional>

class ChatSink;

// Where a module tells of its failures: the chat for the user, the report for the collector bot.
struct Reporting {
    using Report = std::function<void(const QString &text)>;
    ChatSink &chat;
    Report report;
};
