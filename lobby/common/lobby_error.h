#pragma once

#include <QString>
#include <exception>

// A failure inside an event handler. Handlers catch it, abandon their work for that event and show one
// chat line with their own lead text, description() and the number of the failing step.
class LobbyError : public std::exception {
public:
    explicit LobbyError(QString description, int number = 0, QString source = {})
        : m_description(std::move(description)), m_number(number), m_source(std::move(source)) {}

    const QString &description() const noexcept { return m_description; }
    int number() const noexcept { return m_number; }
    const QString &source() const noexcept { return m_source; }
    const char *what() const noexcept override { return "LobbyError"; }

private:
    QString m_description;
    int m_number;
    QString m_source;
};

// The text of any failure caught by a handler.
QString failureText(const std::exception &e);

// The number of a LobbyError (0 for other failures).
int errorNumber(const std::exception &e);
