/*
 * Collects map rows whose columns grow as new keys turn up. Rows get all their cells at the start,
 * so a new column needs only a header. finish() belongs after the last setValue(): it renames the
 * file name header that setValue() looks for, and its sort changes the row numbers.
 */
#include "map_list.h"

#include "common/lobby_error.h"

#include <algorithm>

namespace {
const QString fileNameHeader = QStringLiteral("MMP filename");
}

MapList::MapList() : m_headers{QStringLiteral("Description"), fileNameHeader} {}

int MapList::addRow(const QString &fileName)
{
    QStringList cells(kColumns, QStringLiteral("-"));
    cells[1] = fileName;
    m_rows.append(cells);
    return int(m_rows.size()) - 1;
}

void MapList::setValue(int row, const QString &key, const QString &value)
{
    qsizetype column = m_headers.indexOf(key);
    if (column == 1)
        return;
    if (column < 0) {
        // Two headers exist from the start, so 20 further keys fit.
        if (m_headers.size() == kColumns)
            throw LobbyError(fileName(row) + QStringLiteral(" has the key \"") + key.left(80) + QStringLiteral("\", which would need a column beyond the map list's ")
                             + QString::number(kColumns));
        m_headers.append(key);
        column = m_headers.size() - 1;
    }
    // A key repeated in one file overwrites the earlier value.
    m_rows[row][column] = value;
}

void MapList::finish()
{
    m_headers[1] = QStringLiteral("MMP files (") + QString::number(m_rows.size()) + QLatin1Char(')');
    // Stable, so maps of the same description stay in GTA2's order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const QStringList &a, const QStringList &b) {
        return QString::compare(a.at(0), b.at(0), Qt::CaseInsensitive) < 0;
    });
}
