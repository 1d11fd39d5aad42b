#pragma once

#include "common/source_line.h"

#include <QString>
#include <exception>

// A failure inside an event handler. Handlers catch it at their boundary, abandon their work for that
// event and show one chat line with their own lead text, description() and the failure's line: the
// source line it was raised on, so the number in a report points at the code that gave up.
class LobbyError : public std::exception {
public:
    explicit LobbyError(QString description, int number = 0, QString source = {},
                        SourceLine where = SourceLine::current())
        : m_description(std::move(description)), m_number(number), m_source(std::move(source)), m_line(where.line())
    {
    }

    const QString &description() const noexcept { return m_description; }
    // The error number a caller may rely on (26001 for a refused settings write); 0 when none.
    int number() const noexcept { return m_number; }
    const QString &source() const noexcept { return m_source; }
    // The source line that raised it.
    int line() const noexcept { return m_line; }
    const char *what() const noexcept override { return "LobbyError"; }

private:
    QString m_description;
    int m_number;
    QString m_source;
    int m_line;
};

// The text of any failure caught by a handler.
QString failureText(const std::exception &e);

// The number of a LobbyError (0 for other failures).
int errorNumber(const std::exception &e);

// The source line that raised a LobbyError; for a failure from outside the lobby's code (an allocation,
// the standard library) the line of the handler that caught it, given as `where`.
int failureLine(const std::exception &e, SourceLine where = SourceLine::current());

// A handler's failure line from `pattern`: "%1" is the failure's text, "%2" its source line (as
// failureLine gives it) and "%3" its error number, as in "Error during launch: %1 - Line: %2". Each
// handler keeps the wording players and the error collector already know; this is the one place that
// puts a failure into it. A "%" inside the failure's text stays as it is.
QString failureMessage(const QString &pattern, const std::exception &e, SourceLine where = SourceLine::current());
