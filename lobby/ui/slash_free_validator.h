#pragma once

#include <QValidator>

// Drops every "/" from what is typed or pasted: the lobby's messages use it to separate their fields.
class SlashFreeValidator : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override;
};
