/*
 * Keeps the lobby's members as rows of a Qt table model, each known by a slot number that stays
 * the same while its row moves. m_index leads from nick to slot and m_rowOfSlot from slot to row;
 * m_slotOfRow is the way back and must change in step with m_rows. Joins and changes in the sorted
 * column do not reorder the list but note the slot in m_misplaced. The next sort puts just those
 * rows in place, or sorts everything when they were too many or another sort is asked for. Callers
 * run updateHeader() themselves after joins and departures.
 */
#include "roster.h"

#include "common/country_table.h"
#include "common/flag_images.h"

#include <algorithm>
#include <vector>

namespace {

const QString kUnknown = QStringLiteral("Unknown");

// More rows out of place than this and a full sort is cheaper than moving them one by one.
constexpr qsizetype kMaxMisplaced = 32;

const QString &cellText(const RosterEntry &entry, int column)
{
    switch (column) {
    case Roster::CountryColumn:
        return entry.countryCode;
    case Roster::StatusColumn:
        return entry.status;
    default:
        return entry.nick;
    }
}

// Cells compare as text, ignoring case as the list control did: "100" comes before "20".
QString sortText(const RosterEntry &entry, int column)
{
    return cellText(entry, column).toCaseFolded();
}

} // namespace

Roster::Roster(const CountryTable &countries, QObject *parent)
    : QAbstractTableModel(parent)
    , m_countries(countries)
{
}

int Roster::rowOf(const QString &nick) const
{
    const auto slot = m_index.constFind(nick);
    return slot == m_index.constEnd() ? -1 : m_rowOfSlot.at(slot.value());
}

// The pointer reaches into m_rows, so it must not be kept across a join, a removal or a sort.
const RosterEntry *Roster::entry(const QString &nick) const
{
    const int row = rowOf(nick);
    return row < 0 ? nullptr : &m_rows.at(row);
}

// Freed numbers go out first, so m_rowOfSlot grows only to the largest membership since the last
// clear. A new slot holds -1 until the caller gives it a row.
int Roster::takeSlot()
{
    if (!m_freeSlots.isEmpty())
        return m_freeSlots.takeLast();
    m_rowOfSlot.append(-1);
    return int(m_rowOfSlot.size() - 1);
}

// Needed after every shift in m_slotOfRow; rows before `row` must still have their right numbers.
void Roster::reindexFrom(int row)
{
    for (int r = row; r < count(); ++r)
        m_rowOfSlot[m_slotOfRow.at(r)] = r;
}

void Roster::markMisplaced(int row, int column)
{
    // A change outside the sorted column moves nothing, and once m_ordered is false the full sort
    // will catch everything anyway.
    if (column != m_sortKey || !m_ordered)
        return;
    // The list may name a slot repeatedly, so 33 changes to one member's sorted cell also lead to
    // a full sort.
    if (m_misplaced.size() >= kMaxMisplaced) {
        m_ordered = false;
        m_misplaced.clear();
        return;
    }
    // The slot is noted, not the row, because rows may shift before the next sort.
    m_misplaced.append(m_slotOfRow.at(row));
}

void Roster::addPlayer(const QString &nick)
{
    // An empty nick is no member; only a broken line could bring one.
    if (nick.isEmpty() || m_index.contains(nick))
        return;
    const int row = count();
    beginInsertRows({}, row, row);
    const int slot = takeSlot();
    RosterEntry added;
    added.nick = nick;
    m_rows.append(std::move(added));
    m_slotOfRow.append(slot);
    m_rowOfSlot[slot] = row;
    m_index.insert(nick, slot);
    endInsertRows();
    // Appended at the end: its place in the order is found at the next resort.
    if (m_ordered) {
        // No column is checked here, unlike in markMisplaced(): a row at the end is unplaced
        // whatever the sort key.
        if (m_misplaced.size() >= kMaxMisplaced) {
            m_ordered = false;
            m_misplaced.clear();
        } else {
            m_misplaced.append(slot);
        }
    }
}

void Roster::removePlayer(const QString &nick)
{
    const auto found = m_index.constFind(nick);
    if (found == m_index.constEnd())
        return;
    // Copied out first, since erasing the entry invalidates `found`.
    const int slot = found.value();
    const int row = m_rowOfSlot.at(slot);
    beginRemoveRows({}, row, row);
    m_index.erase(found);
    m_rows.removeAt(row);
    m_slotOfRow.removeAt(row);
    m_rowOfSlot[slot] = -1;
    m_freeSlots.append(slot);
    // The slot is free for the next member to join, who must not inherit this one's mark.
    m_misplaced.removeAll(slot);
    // The rows behind moved up by one: with row 2 of rows 0 to 4 gone, the former rows 3 and 4 are
    // renumbered 2 and 3.
    reindexFrom(row);
    endRemoveRows();
}

void Roster::renamePlayer(const QString &oldNick, const QString &newNick)
{
    if (oldNick == newNick || newNick.isEmpty() || !m_index.contains(oldNick))
        return;
    // The server allows one holder per nick: a row already listed under the new name is stale.
    removePlayer(newNick);
    // The slot passes to the new nick, so the member keeps its row, country and status.
    const int slot = m_index.take(oldNick);
    m_index.insert(newNick, slot);
    // Looked up only now, because removing the stale row may have moved this one up.
    const int row = m_rowOfSlot.at(slot);
    m_rows[row].nick = newNick;
    markMisplaced(row, NickColumn);
    emit dataChanged(index(row, NickColumn), index(row, NickColumn));
}

void Roster::updateHeader()
{
    m_header = QStringLiteral("Names (") + QString::number(count()) + QLatin1Char(')');
    emit headerDataChanged(Qt::Horizontal, NickColumn, NickColumn);
    emit headerChanged(m_header);
}

void Roster::clearPlayers()
{
    beginResetModel();
    m_rows.clear();
    m_slotOfRow.clear();
    m_rowOfSlot.clear();
    m_freeSlots.clear();
    m_index.clear();
    m_misplaced.clear();
    // An empty list is in order by any key, so the first joins after a clear can be placed singly
    // instead of by a full sort.
    m_ordered = true;
    m_orderedKey = m_sortKey;
    m_orderedOrder = m_sortOrder;
    endResetModel();
    updateHeader();
}

int Roster::flagPictureCount() const
{
    return m_flags ? m_flags->count() : m_flagPictureCount;
}

// A country shows in two cells, as the flag beside the nick and as the code with its tooltip,
// hence a range of columns.
void Roster::cellsChanged(int row)
{
    emit dataChanged(index(row, NickColumn), index(row, StatusColumn));
}

void Roster::setCountryFromWho(const QString &nick, const QString &code)
{
    const int row = rowOf(nick);
    if (row < 0)
        return;
    RosterEntry &member = m_rows[row];
    const int country = m_countries.rowForCode(code, 1);
    // A code the table does not know leaves the stored countryCode alone and only turns the flag
    // and tooltip to unknown.
    if (country >= 1) {
        if (member.countryCode != code) {
            member.countryCode = code;
            markMisplaced(row, CountryColumn);
        }
        // A country whose flag did not load shows the unknown flag, and no name to match it.
        const bool hasFlag = flagPictureCount() > country;
        // Pictures are numbered one above the table's rows, with 1 for the unknown flag: row 5
        // takes picture 6 if there are at least 6 pictures, else picture 1.
        member.flagPicture = hasFlag ? country + 1 : 1;
        member.countryTooltip = hasFlag ? m_countries.text(country) : kUnknown;
    } else {
        member.flagPicture = 1;
        member.countryTooltip = kUnknown;
    }
    cellsChanged(row);
}

void Roster::setCountry(const QString &nick, const QString &code)
{
    const int row = rowOf(nick);
    if (row < 0)
        return;
    RosterEntry &member = m_rows[row];
    // Unlike setCountryFromWho(), this stores the code even when the table does not know it.
    if (member.countryCode != code) {
        member.countryCode = code;
        markMisplaced(row, CountryColumn);
    }
    const int country = m_countries.rowForCode(code, 1);
    member.flagPicture = country >= 1 ? country + 1 : 1;
    member.countryTooltip = country >= 1 ? m_countries.text(country) : kUnknown;
    cellsChanged(row);
}

void Roster::setStatus(const QString &nick, const QString &status)
{
    const int row = rowOf(nick);
    if (row < 0)
        return;
    // Without this check, a status repeated unchanged would fill m_misplaced and force full sorts.
    if (m_rows.at(row).status != status) {
        m_rows[row].status = status;
        markMisplaced(row, StatusColumn);
    }
    emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
}

// Sends no dataChanged: the value appears in no cell and is read through HiddenRole.
void Roster::setHidden(const QString &nick, const QString &value)
{
    const int row = rowOf(nick);
    if (row >= 0)
        m_rows[row].hidden = value;
}

// --- sorting --------------------------------------------------------------------------------------

void Roster::onHeaderClicked(int column)
{
    // Every click flips the order, even one on a column that was not sorted before.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Columns count from 1 here and keys from 0: column 2 gives key 1, and a column out of range
    // gives key 0.
    m_sortKey = (column >= 1 && column <= ColumnCount) ? column - 1 : 0;
    sortRows();
}

// Toggling the order first makes the click's own toggle a no-op: same column, same order.
void Roster::resort()
{
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    onHeaderClicked(m_sortKey + 1);
}

// Takes a key counted from 0 and sets the order as given, without the toggle of a click. The -1 a
// view may pass for no sort column becomes key 0.
void Roster::setSort(int key, Qt::SortOrder order)
{
    m_sortKey = (key >= 0 && key < ColumnCount) ? key : 0;
    m_sortOrder = order;
    sortRows();
}

void Roster::sort(int column, Qt::SortOrder order)
{
    setSort(column, order);
}

void Roster::sortRows()
{
    // m_sortKey and m_sortOrder are what is wanted, m_orderedKey and m_orderedOrder what the rows
    // were last sorted by. Placing single rows works only when the two agree.
    if (m_ordered && m_orderedKey == m_sortKey && m_orderedOrder == m_sortOrder)
        placeMisplaced();
    else
        sortAll();
    emit sortChanged(m_sortKey, m_sortOrder);
}

// Must run before the rows move, while the indexes' row numbers still match m_rows; the nicks then
// find the same members afterwards.
QStringList Roster::persistentNicks(const QModelIndexList &persistent) const
{
    QStringList nicks;
    nicks.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        nicks << m_rows.at(index.row()).nick;
    return nicks;
}

// Must run after reindexFrom(), since rowOf() reads the new row numbers from m_rowOfSlot.
void Roster::movePersistent(const QModelIndexList &persistent, const QStringList &nicks)
{
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(rowOf(nicks.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
}

// The cells are case-folded once into one buffer, so a long list sorts on memory that sits together.
void Roster::sortAll()
{
    // Sent before the persistent indexes are read, because a listener may create some in answer to
    // it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    const QStringList nicks = persistentNicks(persistent);

    // Offsets rather than pointers, since `folded` may move as it grows. "Bob" and "al" become
    // "bobal", with keys at 0 of length 3 and at 3 of length 2.
    struct Key {
        qsizetype start;
        qsizetype length;
        int row;
    };
    QString folded;
    std::vector<Key> keys;
    keys.reserve(size_t(count()));
    for (int row = 0; row < count(); ++row) {
        const QString cell = sortText(m_rows.at(row), m_sortKey);
        keys.push_back({folded.size(), cell.size(), row});
        folded += cell;
    }
    // Taken only once `folded` is complete; a later append could leave the view dangling.
    const QStringView texts(folded);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Descending swaps the comparison instead of reversing the result, so equal cells keep their
    // earlier order both ways.
    std::stable_sort(keys.begin(), keys.end(), [texts, descending](const Key &a, const Key &b) {
        const int order = texts.mid(a.start, a.length).compare(texts.mid(b.start, b.length));
        return descending ? order > 0 : order < 0;
    });
    QVector<RosterEntry> rows;
    QVector<int> slotOrder;
    rows.reserve(count());
    slotOrder.reserve(count());
    for (const Key &key : keys) {
        rows.append(std::move(m_rows[key.row]));
        slotOrder.append(m_slotOfRow.at(key.row));
    }
    m_rows = std::move(rows);
    m_slotOfRow = std::move(slotOrder);
    reindexFrom(0);
    m_ordered = true;
    m_orderedKey = m_sortKey;
    m_orderedOrder = m_sortOrder;
    m_misplaced.clear();

    movePersistent(persistent, nicks);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The few rows that joined or changed since the last sort leave the list, which stays in order without
// them, and go back in where they belong.
void Roster::placeMisplaced()
{
    QVector<int> moving;
    // Skips a slot without a row and takes a repeated one once, so that no row goes back in twice.
    for (const int slot : std::as_const(m_misplaced))
        if (m_rowOfSlot.at(slot) >= 0 && !moving.contains(slot))
            moving.append(slot);
    m_misplaced.clear();
    if (moving.isEmpty())
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    const QStringList nicks = persistentNicks(persistent);

    QVector<bool> leaving(m_rowOfSlot.size(), false);
    // Ends as the topmost leaving row; nothing above it has to move while the gaps are closed.
    int first = count();
    for (const int slot : std::as_const(moving)) {
        leaving[slot] = true;
        first = std::min(first, m_rowOfSlot.at(slot));
    }
    QVector<RosterEntry> moved;
    QVector<int> movedSlots;
    int kept = first;
    // Closes the gaps in one pass. With B leaving A B C D, `first` is 1, C moves to row 1 and D to
    // row 2, and `kept` ends at 3.
    for (int row = first; row < count(); ++row) {
        const int slot = m_slotOfRow.at(row);
        if (leaving.at(slot)) {
            moved.append(std::move(m_rows[row]));
            movedSlots.append(slot);
        } else {
            if (kept != row) {
                m_rows[kept] = std::move(m_rows[row]);
                m_slotOfRow[kept] = slot;
            }
            ++kept;
        }
    }
    m_rows.resize(kept);
    m_slotOfRow.resize(kept);

    const int key = m_sortKey;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    for (qsizetype i = 0; i < moved.size(); ++i) {
        const QString text = sortText(moved.at(i), key);
        // The binary search needs the remaining rows in order, which is why all marked rows left
        // first. A row goes behind its equals: a second "bob" joins al, bob, carl at row 2. Rows
        // already put back count in the next search.
        const auto place = std::upper_bound(m_rows.cbegin(), m_rows.cend(), text, [key, descending](const QString &value, const RosterEntry &row) {
            const int order = QStringView(value).compare(sortText(row, key));
            return descending ? order > 0 : order < 0;
        });
        const int row = int(place - m_rows.cbegin());
        // A row may land above the gap it left: leaving row 5 for row 2 means renumbering from 2.
        first = std::min(first, row);
        m_rows.insert(row, std::move(moved[i]));
        m_slotOfRow.insert(row, movedSlots.at(i));
    }
    reindexFrom(first);

    movePersistent(persistent, nicks);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- the model ------------------------------------------------------------------------------------

int Roster::rowCount(const QModelIndex &parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

int Roster::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant Roster::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || index.column() >= ColumnCount)
        return {};
    const RosterEntry &member = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(member, index.column());
    case Qt::DecorationRole:
        if (index.column() == NickColumn && m_flags && member.flagPicture > 0)
            return m_flags->icon(member.flagPicture);
        return {};
    case Qt::ToolTipRole:
        if (index.column() == CountryColumn && !member.countryTooltip.isEmpty())
            return member.countryTooltip;
        return {};
    case FlagPictureRole:
        // Given even when no images are set, unlike the icon above.
        return member.flagPicture;
    case HiddenRole:
        return member.hidden;
    default:
        return {};
    }
}

QVariant Roster::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NickColumn:
        // The text last built by updateHeader(), so its count stays behind until that runs again.
        return m_header;
    case CountryColumn:
        return QStringLiteral("CC");
    case StatusColumn:
        return QStringLiteral("Status");
    default:
        return {};
    }
}
