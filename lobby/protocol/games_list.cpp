/*
 * Holds the lobby's games as a sortable Qt table with one row per host nick. Entries stay in fixed
 * slots while sorting only rearranges slot numbers: m_order maps row to slot, m_rowOfSlot maps
 * back, and m_index finds a slot by nick. These three must agree whenever a change is announced as
 * finished. Adding, updating or renaming a game leaves its row where it is and only notes it
 * through changed(); a later resort() moves it, or sorts everything when several rows are pending.
 */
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

bool GamesList::upsertGame(const GameAnnouncement &game, const QString &ping)
{
    GameEntry entry;
    entry.host = game.hostNick;
    // Pictures count from 1, so country row 0 has picture 1.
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
    return upsertGame(entry);
}

int GamesList::rowOf(const QString &nick) const
{
    const int slot = m_index.value(nick, -1);
    return slot < 0 ? -1 : m_rowOfSlot.at(slot);
}

bool GamesList::upsertGame(const GameEntry &entry)
{
    // The nick is the row key, so an entry without one cannot be listed. The result is true only
    // for a new row, not for an update.
    if (entry.host.isEmpty())
        return false;
    int slot = m_index.value(entry.host, -1);
    if (slot >= 0) {
        m_entries[slot] = entry;
        const int row = m_rowOfSlot.at(slot);
        emit dataChanged(index(row, 0), index(row, kColumns - 1));
        changed(slot);
        return false;
    }
    // New games go to the end, whatever the sort; resort() places them.
    const int row = count();
    beginInsertRows({}, row, row);
    if (m_freeSlots.isEmpty()) {
        slot = int(m_entries.size());
        m_entries.append(entry);
        m_rowOfSlot.append(row);
    } else {
        // Reusing a freed slot keeps the entry storage from growing as games come and go.
        slot = m_freeSlots.takeLast();
        m_entries[slot] = entry;
        m_rowOfSlot[slot] = row;
    }
    m_order.append(slot);
    m_index.insert(entry.host, slot);
    endInsertRows();
    changed(slot);
    return true;
}

void GamesList::changed(int slot)
{
    // One misplaced row can be found a place by binary search because all others are in order.
    // Slot 3 changing twice keeps that true; slot 3 and then slot 5 does not, so the next resort()
    // must sort fully.
    if (m_unplacedSlot < 0 || m_unplacedSlot == slot)
        m_unplacedSlot = slot;
    else
        m_needsFullSort = true;
}

void GamesList::removeGame(const QString &nick)
{
    const int slot = m_index.value(nick, -1);
    if (slot < 0)
        return;
    const int row = m_rowOfSlot.at(slot);
    beginRemoveRows({}, row, row);
    m_index.remove(nick);
    m_order.removeAt(row);
    // The rows below moved up by one: removing row 2 of 5 leaves four, and rows 2 to 3 are
    // renumbered. For the last row the range is empty.
    renumber(row, count() - 1);
    // Releases the texts; the slot itself stays, as the other slot numbers must not shift.
    m_entries[slot] = GameEntry();
    m_rowOfSlot[slot] = -1;
    m_freeSlots.append(slot);
    endRemoveRows();
    // Taking a row out leaves the others in order, so nothing is pending. A full sort already due
    // remains due.
    if (m_unplacedSlot == slot)
        m_unplacedSlot = -1;
}

void GamesList::renameGame(const QString &oldNick, const QString &newNick)
{
    if (oldNick == newNick || newNick.isEmpty() || !m_index.contains(oldNick))
        return;
    // One holder per nick on the server: a row still listed under the new name is stale.
    removeGame(newNick);
    // The slot is looked up after the removal above and stays the same; only its key and host text
    // change.
    const int slot = m_index.take(oldNick);
    m_entries[slot].host = newNick;
    m_index.insert(newNick, slot);
    const int row = m_rowOfSlot.at(slot);
    emit dataChanged(index(row, 0), index(row, 0));
    changed(slot);
}

void GamesList::clearGames()
{
    beginResetModel();
    m_entries.clear();
    m_freeSlots.clear();
    m_order.clear();
    m_rowOfSlot.clear();
    m_index.clear();
    m_unplacedSlot = -1;
    m_needsFullSort = false;
    endResetModel();
}

// --- sorting --------------------------------------------------------------------------------------

void GamesList::onHeaderClicked(int column)
{
    // Each click reverses the order, also when it picks another column.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Header columns arrive 1-based: 1 is key 0, the host, and anything out of range falls back to
    // the host as well.
    m_sortKey = (column >= 1 && column <= kColumns) ? column - 1 : 0;
    sortRows();
}

// Same column, same order. Between sorts at most one row has usually changed (one announcement):
// that row alone moves, so a re-announcement does not pay for a sort of the whole list.
void GamesList::resort()
{
    if (m_needsFullSort) {
        sortRows();
        return;
    }
    if (m_unplacedSlot >= 0)
        placeRow(m_rowOfSlot.at(m_unplacedSlot));
    m_unplacedSlot = -1;
    // Sent even when no row had to move.
    emit sortChanged(m_sortKey, m_sortOrder);
}

void GamesList::setSort(int key, Qt::SortOrder order)
{
    // Qt's -1 for "no sort column" also ends up at the host.
    m_sortKey = (key >= 0 && key < kColumns) ? key : 0;
    m_sortOrder = order;
    sortRows();
}

void GamesList::sort(int column, Qt::SortOrder order)
{
    setSort(column, order);
}

bool GamesList::lessThan(int slotA, int slotB) const
{
    const int order = compareCells(m_entries.at(slotA).cell(m_sortKey), m_entries.at(slotB).cell(m_sortKey));
    // Descending swaps the comparison instead of reversing the list, so equal rows keep their
    // relative order either way.
    return m_sortOrder == Qt::DescendingOrder ? order > 0 : order < 0;
}

bool GamesList::inPlace(int row) const
{
    // Looking at the two neighbours is enough only while every other row is in order.
    const int slot = m_order.at(row);
    if (row > 0 && lessThan(slot, m_order.at(row - 1)))
        return false;
    return row + 1 >= count() || !lessThan(m_order.at(row + 1), slot);
}

void GamesList::placeRow(int row)
{
    if (row < 0 || row >= count() || inPlace(row))
        return;
    // Where the row belongs among the others (which are in order): after its equals, as a stable sort
    // of an appended row would put it.
    const int slot = m_order.at(row);
    const auto less = [this](int a, int b) { return lessThan(a, b); };
    int target;
    // Searches only the side the row must move to, leaving the row itself out. For A D B C with D
    // at row 1, the lower part is searched and target is 4, so D moves to row 3. For A C D B with
    // B at row 3, target is 1. The inPlace() test above rules out a target of `row` or `row + 1`,
    // moves that Qt refuses.
    if (row > 0 && lessThan(slot, m_order.at(row - 1)))
        target = int(std::upper_bound(m_order.cbegin(), m_order.cbegin() + row, slot, less) - m_order.cbegin());
    else
        target = int(std::upper_bound(m_order.cbegin() + row + 1, m_order.cend(), slot, less) - m_order.cbegin());
    // beginMoveRows names the destination as the row before which the moved row lands.
    beginMoveRows({}, row, row, {}, target);
    // Moving down, the row's own removal shifts the destination up by one, hence target - 1. Only
    // rows between the old and new place need new numbers.
    if (target > row) {
        m_order.move(row, target - 1);
        renumber(row, target - 1);
    } else {
        m_order.move(row, target);
        renumber(target, row);
    }
    endMoveRows();
}

void GamesList::sortRows()
{
    // Must come before the persistent indexes are read, so that views can still register theirs.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QVector<int> persistentSlots;
    persistentSlots.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        persistentSlots << m_order.at(index.row());

    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) { return lessThan(a, b); });
    renumber(0, count() - 1);
    m_unplacedSlot = -1;
    m_needsFullSort = false;

    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(m_rowOfSlot.at(persistentSlots.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sortChanged(m_sortKey, m_sortOrder);
}

// Runs over every row below a new or moved one: plain pointers, no per-element detach checks.
void GamesList::renumber(int first, int last)
{
    // Restores m_rowOfSlot from m_order for rows `first` to `last`, both included; nothing happens
    // when `last` is below `first`.
    int *rowOfSlot = m_rowOfSlot.data();
    const int *order = m_order.constData();
    for (int row = first; row <= last; ++row)
        rowOfSlot[order[row]] = row;
}

// --- the model ------------------------------------------------------------------------------------

int GamesList::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows.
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
    const GameEntry &entry = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry.cell(index.column());
    case Qt::DecorationRole:
        // Without a flag image source the host cell simply has no icon.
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
    // The order must match GameEntry::cell(), or captions and cells drift apart.
    static const QStringList captions = {
        QStringLiteral("Host"), QStringLiteral("Locked"), QStringLiteral("GTA2 version"), QStringLiteral("Ping"),
        QStringLiteral("Country"), QStringLiteral("Map description"), QStringLiteral("MMP file"),
        QStringLiteral("Hamachi"), QStringLiteral("Comment"), QStringLiteral("LB version")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return captions.at(section);
    return {};
}
