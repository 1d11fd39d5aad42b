#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The countries a user can pick: 247 rows "Name - CC", row 0 "Somewhere - ??". The code is the row's last
// two characters. Row r is shown with flag picture r + 1. The rows never change.
class CountryTable {
public:
    CountryTable();

    int count() const { return int(m_rows.size()); }
    // Empty for a row outside the table.
    QString text(int row) const;
    QString code(int row) const;
    // The first row at or after `firstRow` whose code equals `code` exactly; -1 when none does.
    int rowForCode(const QString &code, int firstRow = 0) const;

private:
    QStringList m_rows;
    // Every announcement and country notice looks a code up: rows by code, in table order.
    QHash<QString, QList<int>> m_rowsOfCode;
};
