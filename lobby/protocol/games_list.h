#pragma once

#include "game_entry.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVector>

class CountryTable;
class FlagImages;
struct GameAnnouncement;

// The games list: one row per announced game, keyed by the host's nick. Look-ups by nick are hashed
// and a re-announcement moves only its own row, so the cost of an announcement stays flat with rows.
class GamesList : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 10;
    enum Role { FlagPictureRole = Qt::UserRole + 1 };

    explicit GamesList(const CountryTable &countries, QObject *parent = nullptr);

    // Adds or updates the host's row; true when a row was added.
    bool UpsertGameEntry(const GameAnnouncement &game, const QString &ping);
    // The user's own row: the flag picture is the one of the user's selected country.
    bool UpsertGameEntry(const GameEntry &entry);
    void RemoveGameEntry(const QString &nick);
    void RenameGameEntry(const QString &oldNick, const QString &newNick);
    void ClearGameEntries();
    // Sorts again by the current column and order.
    void ResortList();
    // A click on the header of `column` (1-based): the order toggles on every click, whichever column.
    void ListColumnClick(int column);

    int FindGameRow(const QString &nick) const { return m_index.value(nick, -1); }
    const GameEntry &at(int row) const { return m_rows.at(row); }
    int count() const { return int(m_rows.size()); }

    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSort(int key, Qt::SortOrder order);
    void setFlagImages(const FlagImages *images) { m_flags = images; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The sort column or order was applied again: the header arrows follow.
    void sortChanged(int key, Qt::SortOrder order);

private:
    bool lessThan(const GameEntry &a, const GameEntry &b) const;
    bool inPlace(int row) const;
    void placeRow(int row);
    void sortRows();
    void reindex(int first, int last);

    const CountryTable &m_countries;
    const FlagImages *m_flags = nullptr;
    QVector<GameEntry> m_rows;
    QHash<QString, int> m_index;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Rows changed since the last sort; more than one (or -2) means sort everything.
    int m_unplacedRow = -1;
    bool m_needsFullSort = false;
};
