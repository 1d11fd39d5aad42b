#include "roster.h"

#include "common/country_table.h"
#include "common/flag_images.h"

#include <algorithm>
#include <vector>

namespace {

const QString kUnknown = QStringLiteral("Unknown");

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

} // namespace

Roster::Roster(const CountryTable &countries, QObject *parent)
    : QAbstractTableModel(parent)
    , m_countries(countries)
{
}

int Roster::FindRosterRow(const QString &nick) const
{
    return m_index.value(nick, -1);
}

const RosterEntry *Roster::entry(const QString &nick) const
{
    const int row = FindRosterRow(nick);
    return row < 0 ? nullptr : &m_rows.at(row);
}

void Roster::AddRosterRow(const QString &nick)
{
    // An empty nick is no member; only a broken line could bring one.
    if (nick.isEmpty() || m_index.contains(nick))
        return;
    const int row = count();
    beginInsertRows({}, row, row);
    RosterEntry added;
    added.nick = nick;
    m_rows.append(std::move(added));
    m_index.insert(nick, row);
    endInsertRows();
}

void Roster::RemoveRosterRow(const QString &nick)
{
    const int row = FindRosterRow(nick);
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_index.remove(nick);
    m_rows.removeAt(row);
    reindexFrom(row);
    endRemoveRows();
}

void Roster::reindexFrom(int row)
{
    for (int r = row; r < count(); ++r)
        m_index[m_rows.at(r).nick] = r;
}

void Roster::RenameRosterRow(const QString &oldNick, const QString &newNick)
{
    if (oldNick == newNick || newNick.isEmpty() || FindRosterRow(oldNick) < 0)
        return;
    // The server allows one holder per nick: a row already listed under the new name is stale.
    RemoveRosterRow(newNick);
    const int row = FindRosterRow(oldNick);
    m_index.remove(oldNick);
    m_rows[row].nick = newNick;
    m_index.insert(newNick, row);
    emit dataChanged(index(row, NickColumn), index(row, NickColumn));
}

void Roster::UpdateRosterHeader()
{
    m_header = QStringLiteral("Names (") + QString::number(count()) + QLatin1Char(')');
    emit headerDataChanged(Qt::Horizontal, NickColumn, NickColumn);
    emit headerChanged(m_header);
}

void Roster::ClearRoster()
{
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    endResetModel();
    UpdateRosterHeader();
}

int Roster::flagPictureCount() const
{
    return m_flags ? m_flags->count() : m_flagPictureCount;
}

void Roster::cellsChanged(int row)
{
    emit dataChanged(index(row, NickColumn), index(row, StatusColumn));
}

void Roster::SetRosterCountryFromWho(const QString &nick, const QString &code)
{
    const int row = FindRosterRow(nick);
    if (row < 0)
        return;
    RosterEntry &member = m_rows[row];
    const int country = m_countries.rowForCode(code, 1);
    if (country >= 1) {
        member.countryCode = code;
        // A country whose flag did not load shows the unknown flag, and no name to match it.
        const bool hasFlag = flagPictureCount() > country;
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
    const int row = FindRosterRow(nick);
    if (row < 0)
        return;
    RosterEntry &member = m_rows[row];
    member.countryCode = code;
    const int country = m_countries.rowForCode(code, 1);
    member.flagPicture = country >= 1 ? country + 1 : 1;
    member.countryTooltip = country >= 1 ? m_countries.text(country) : kUnknown;
    cellsChanged(row);
}

void Roster::setStatus(const QString &nick, const QString &status)
{
    const int row = FindRosterRow(nick);
    if (row < 0)
        return;
    m_rows[row].status = status;
    emit dataChanged(index(row, StatusColumn), index(row, StatusColumn));
}

void Roster::setHidden(const QString &nick, const QString &value)
{
    const int row = FindRosterRow(nick);
    if (row >= 0)
        m_rows[row].hidden = value;
}

// --- sorting --------------------------------------------------------------------------------------

void Roster::ListColumnClick(int column)
{
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortKey = (column >= 1 && column <= ColumnCount) ? column - 1 : 0;
    sortRows();
}

// Toggling the order first makes the click's own toggle a no-op: same column, same order.
void Roster::ResortList()
{
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    ListColumnClick(m_sortKey + 1);
}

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

// Cells compare as text, ignoring case as the list control did: "100" comes before "20". The cells are
// case-folded once into one buffer, so a long list sorts on memory that sits together.
void Roster::sortRows()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QStringList persistentNicks;
    persistentNicks.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        persistentNicks << m_rows.at(index.row()).nick;

    struct Key {
        qsizetype start;
        qsizetype length;
        int row;
    };
    QString folded;
    std::vector<Key> keys;
    keys.reserve(size_t(count()));
    for (int row = 0; row < count(); ++row) {
        const QString cell = cellText(m_rows.at(row), m_sortKey).toCaseFolded();
        keys.push_back({folded.size(), cell.size(), row});
        folded += cell;
    }
    const QStringView texts(folded);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(keys.begin(), keys.end(), [texts, descending](const Key &a, const Key &b) {
        const int order = texts.mid(a.start, a.length).compare(texts.mid(b.start, b.length));
        return descending ? order > 0 : order < 0;
    });
    QVector<RosterEntry> sorted;
    sorted.reserve(count());
    for (const Key &key : keys)
        sorted.append(std::move(m_rows[key.row]));
    m_rows = std::move(sorted);
    reindexFrom(0);

    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << index(FindRosterRow(persistentNicks.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit sortChanged(m_sortKey, m_sortOrder);
}

// --- the model ------------------------------------------------------------------------------------

int Roster::rowCount(const QModelIndex &parent) const
{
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
        return m_header;
    case CountryColumn:
        return QStringLiteral("CC");
    case StatusColumn:
        return QStringLiteral("Status");
    default:
        return {};
    }
}
