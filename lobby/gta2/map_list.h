#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The create-game window's map list without its widget: one row per map file, 22 cells each. Column 1
// holds the description, column 2 the file name, and every other key met in any map file gets the next
// column, in the order the keys are first met.
class MapList {
public:
    static constexpr int kColumns = 22;

    MapList();

    // A new row for `fileName`: its description and every other cell "-".
    int addRow(const QString &fileName);
    // Sets the cell of column `key` in `row`, adding the column when no column has that header.
    // Throws LobbyError when that would be a 23rd column. A key named like column 2's header is
    // ignored: that cell keeps the row's real file name, which is what gets copied and hosted.
    void setValue(int row, const QString &key, const QString &value);
    // Heads column 2 with the number of rows and sorts the rows by description.
    void finish();

    // The headers of the columns in use (2 to 22 of them).
    const QStringList &headers() const { return m_headers; }
    int rowCount() const { return int(m_rows.size()); }
    // Every row has kColumns cells.
    const QStringList &row(int row) const { return m_rows.at(row); }
    QString description(int row) const { return m_rows.at(row).at(0); }
    QString fileName(int row) const { return m_rows.at(row).at(1); }

private:
    QStringList m_headers;
    QList<QStringList> m_rows;
};
