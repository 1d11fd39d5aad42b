#pragma once

#include <QHash>
#include <QString>
#include <functional>

class Lobby;

// The parts of one server line, valid while it is processed.
struct IrcLine {
    QString raw;     // as received
    QString sender;  // nick or server name from the prefix
    QString rest;    // the line after its first blank
    QString command; // upper-cased
    QString params;
    // The sender's host: after the first "@" of the raw line up to the next blank; empty without "@".
    QString host() const;
    // Parameter k (1-based), the trailing one without its colon.
    QString param(int k) const;
};

// processParam / processRest of the lobby's line parser.
QString processParam(const QString &s);
QString processRest(const QString &s);
// Moves `position` (1-based) forward until it stands on `c` or is past the end.
void Skip_value(int &position, const QString &text, QChar c);
// `out` = characters from `position` to the next blank or the end; `position` moves to that blank.
void AddChar(int &position, const QString &text, QString &out);

// processCommand: acts on each complete server line through a table of short handlers.
class Dispatcher {
public:
    explicit Dispatcher(Lobby &lobby);

    // Never throws: a failure abandons the line with the error line and report.
    void processCommand(const QString &line);

private:
    using Handler = void (Dispatcher::*)(const IrcLine &);
    Lobby &m_lobby;
    QHash<QString, Handler> m_handlers;
};
