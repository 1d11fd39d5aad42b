#pragma once

#include "game_entry.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVector>

class CountryTable;
class FlagImages;
struct GameAnnouncement;

// The games list: one row per announced game, keyed by the host's nick. Look-ups by nick are hashed,
// an entry stays in its slot while rows only reorder slot numbers, and an announcement moves only its
// own row: the cost of an announcement stays flat with the number of rows.
class GamesList : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 10;
    enum Role { FlagPictureRole = Qt::UserRole + 1 };

    explicit GamesList(const CountryTable &countries, QObject *parent = nullptr);

    // Adds or updates the host's row; true when a row was added.
    bool upsertGame(const GameAnnouncement &game, const QString &ping);
    // The user's own row: the flag picture is the one of the user's selected country.
    bool upsertGame(const GameEntry &entry);
    void removeGame(const QString &nick);
    void renameGame(const QString &oldNick, const QString &newNick);
    void clearGames();
    // Sorts again by the current column and order.
    void resort();
    // A click on the header of `column` (1-based): the order toggles on every click, whichever column.
    void onHeaderClicked(int column);

    int rowOf(const QString &nick) const;
    const GameEntry &at(int row) const { return m_entries.at(m_order.at(row)); }
    int count() const { return int(m_order.size()); }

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
    bool lessThan(int slotA, int slotB) const;
    bool inPlace(int row) const;
    void placeRow(int row);
    void sortRows();
    void renumber(int first, int last);
    void changed(int slot);

    const CountryTable &m_countries;
    const FlagImages *m_flags = nullptr;
    QVector<GameEntry> m_entries;  // by slot; a slot is kept while its host is listed
    QVector<int> m_freeSlots;
    QVector<int> m_order;          // row -> slot
    QVector<int> m_rowOfSlot;      // slot -> row, -1 when free
    QHash<QString, int> m_index;   // nick -> slot
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // The slot changed since the last sort; a second one means sort everything.
    int m_unplacedSlot = -1;
    bool m_needsFullSort = false;
};
