#include "games_list.h"

#include "common/country_table.h"
#include "common/flag_images.h"
#include "game_announcement.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kNone = QStringLiteral("-");

// Text comparison as the list control sorted: case ignored, so "100" comes before "20".
int compareCells(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

GamesList::GamesList(const CountryTable &countries, QObject *parent)
    : QAbstractTableModel(parent)
    , m_countries(countries)
{
}

bool GamesList::UpsertGameEntry(const GameAnnouncement &game, const QString &ping)
{
    GameEntry entry;
    entry.host = game.hostNick;
    entry.flagPicture = game.countryIndex + 1;
    entry.locked = game.locked;
    entry.version = game.versionLabel;
    entry.ping = ping;
    const QString country = m_countries.text(game.countryIndex);
    entry.country = country.isEmpty() ? kNone : country;
    entry.mapDescription = game.mapDescription;
    entry.mmpFile = game.mmpFile;
    entry.hamachi = game.hamachiNetwork;
    entry.comment = game.comment;
    entry.lobbyVersion = game.lobbyVersion;
    return UpsertGameEntry(entry);
}

bool GamesList::UpsertGameEntry(const GameEntry &entry)
{
    if (entry.host.isEmpty())
        return false;
    int row = FindGameRow(entry.host);
    const bool added = row < 0;
    if (added) {
        row = count();
        beginInsertRows({}, row, row);
        m_rows.append(entry);
        m_index.insert(entry.host, row);
        endInsertRows();
    } else {
        m_rows[row] = entry;
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
    }
    if (m_unplacedRow < 0 || m_unplacedRow == row)
        m_unplacedRow = row;
    else
        m_needsFullSort = true;
    return added;
}

void GamesList::RemoveGameEntry(const QString &nick)
{
    const int row = FindGameRow(nick);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_index.remove(nick);
    m_rows.removeAt(row);
    reindex(row, count() - 1);
    endRemoveRows();
    if (m_unplacedRow == row)
        m_unplacedRow = -1;
    else if (m_unplacedRow > row)
        --m_unplacedRow;
}

void GamesList::RenameGameEntry(const QString &oldNick, const QString &newNick)
{
    const int row = FindGameRow(oldNick);
    if (row < 0 || oldNick == newNick || newNick.isEmpty())
        return;
    // One holder per nick on the server: a row still listed under the new name is stale.
    RemoveGameEntry(newNick);
    const int renamed = FindGameRow(oldNick);
    m_index.remove(oldNick);
    m_rows[renamed].host = newNick;
    m_index.insert(newNick, renamed);
    emit dataChanged(index(renamed, 0), index(renamed, 0));
    if (m_unplacedRow < 0 || m_unplacedRow == renamed)
        m_unplacedRow = renamed;
    else
        m_needsFullSort = true;
}

void GamesList::ClearGameEntries()
{
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    m_unplacedRow = -1;
    m_needsFullSort = false;
    endResetModel();
}

// --- sorting --------------------------------------------------------------------------------------

void GamesList::ListColumnClick(int column)
{
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortKey = (column >= 1 && column <= kColumns) ? column - 1 : 0;
    sortRows();
}

// Same column, same order. Between sorts at most one row has usually changed (one announcement):
// that row alone moves, so a re-announcement does not pay for a sort of the whole list.
void GamesList::ResortList()
{
    if (m_needsFullSort) {
        sortRows();
        return;
    }
    if (m_unplacedRow >= 0)
        placeRow(m_unplacedRow);
    m_unplacedRow = -1;
    emit sortChanged(m_sortKey, m_sortOrder);
}

void GamesList::setSort(int key, Qt::SortOrder order)
{
    m_sortKey = (key >= 0 && key < kColumns) ? key : 0;
    m_sortOrder = order;
    sortRows();
}

void GamesList::sort(int column, Qt::SortOrder order)
{
    setSort(column, order);
}

bool GamesList::lessThan(const GameEntry &a, const GameEntry &b) const
{
    const int order = compareCells(a.cell(m_sortKey), b.cell(m_sortKey));
    return m_sortOrder == Qt::DescendingOrder ? order > 0 : order < 0;
}

bool GamesList::inPlace(int row) const
{
    const GameEntry &entry = m_rows.at(row);
    if (row > 0 && lessThan(entry, m_rows.at(row - 1)))
        return false;
    return row + 1 >= count() || !lessThan(m_rows.at(row + 1), entry);
}

void GamesList::placeRow(int row)
{
    if (row >= count() || inPlace(row))
        return;
    // Where the row belongs among the others (which are in order): after its equals, as a stable sort
    // of an appended row would put it.
    const GameEntry &entry = m_rows.at(row);
    int target;
    const auto less = [this](const GameEntry &a, const GameEntry &b) { return lessThan(a, b); };
    if (row > 0 && lessThan(entry, m_rows.at(row - 1)))
        target = int(std::upper_bound(m_rows.cbegin(), m_rows.cbegin() + row, entry, less) - m_rows.cbegin());
    else
        target = int(std::upper_bound(m_rows.cbegin() + row + 1, m_rows.cend(), entry, less) - m_rows.cbegin());
    // beginMoveRows names the destination as the row before which the moved row lands.
    beginMoveRows({}, row, row, {}, target);
    if (target > row) {
        m_rows.move(row, target - 1);
        reindex(row, target - 1);
    } else {
        m_rows.move(row, target);
        reindex(target, row);
    }
    endMoveRows();
}

void GamesList::sortRows()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QStringList persistentHosts;
    persistentHosts.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        persistentHosts << m_rows.at(index.row()).host;

    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const GameEntry &a, const GameEntry &b) { return lessThan(a, b); });
    reindex(0, count() - 1);
    m_unplacedRow = -1;
    m_needsFullSort = false;

    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(FindGameRow(persistentHosts.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sortChanged(m_sortKey, m_sortOrder);
}

void GamesList::reindex(int first, int last)
{
    for (int row = first; row <= last; ++row)
        m_index[m_rows.at(row).host] = row;
}

// --- the model ------------------------------------------------------------------------------------

int GamesList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int GamesList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant GamesList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= kColumns)
        return {};
    const GameEntry &entry = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.cell(index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && m_flags)
            return m_flags->icon(entry.flagPicture);
        return {};
    case FlagPictureRole:
        return entry.flagPicture;
    default:
        return {};
    }
}

QVariant GamesList::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList captions = {
        QStringLiteral("Host"), QStringLiteral("Locked"), QStringLiteral("GTA2 version"), QStringLiteral("Ping"),
        QStringLiteral("Country"), QStringLiteral("Map description"), QStringLiteral("MMP file"),
        QStringLiteral("Hamachi"), QStringLiteral("Comment"), QStringLiteral("LB version")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return captions.at(section);
    return {};
}
