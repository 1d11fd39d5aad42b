#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QVector>

class CountryTable;
class FlagImages;

// One player-list row.
struct RosterEntry {
    QString nick;
    QString countryCode = QStringLiteral("-");
    QString status = QStringLiteral("-");
    QString hidden = QStringLiteral("-");
    int flagPicture = 0;      // 0: no picture (not known as a lobby user); 1: unknown flag; u + 1: country u
    QString countryTooltip;
};
// Rows move by plain copies when the list grows, shrinks or sorts.
Q_DECLARE_TYPEINFO(RosterEntry, Q_RELOCATABLE_TYPE);

// The player list: every member of the lobby channel but the collector bot, with country and status.
// Look-ups by nick are hashed: a 50 000-name list must not go quadratic.
class Roster : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NickColumn = 0, CountryColumn = 1, StatusColumn = 2, ColumnCount = 3 };
    // The flag picture number (int) and the hidden value of a row, beside the visible cells.
    enum Role { FlagPictureRole = Qt::UserRole + 1, HiddenRole };

    explicit Roster(const CountryTable &countries, QObject *parent = nullptr);

    // -1 when the nick is not listed (exact, case-sensitive).
    int rowOf(const QString &nick) const;
    const RosterEntry *entry(const QString &nick) const;
    const RosterEntry &at(int row) const { return m_rows.at(row); }
    int count() const { return int(m_rows.size()); }

    void addPlayer(const QString &nick);
    void removePlayer(const QString &nick);
    void renamePlayer(const QString &oldNick, const QString &newNick);
    void updateHeader();
    void clearPlayers();
    void setCountryFromWho(const QString &nick, const QString &code);
    // The country notice of the lobby protocol sets the same three things.
    void setCountry(const QString &nick, const QString &code);
    void setStatus(const QString &nick, const QString &status);
    // The hidden value: the ping of a host's last announcement.
    void setHidden(const QString &nick, const QString &value);
    // Number of flag pictures loaded (1 + countries with a picture); set by the UI.
    void setFlagPictureCount(int count) { m_flagPictureCount = count; }
    void setFlagImages(const FlagImages *images) { m_flags = images; }

    QString header() const { return m_header; }

    // Sorting as the lists sort: text comparison, column and order kept.
    void resort();
    // A click on the header of `column` (1-based): the order toggles on every click, whichever column.
    void onHeaderClicked(int column);
    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSort(int key, Qt::SortOrder order);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    void headerChanged(const QString &header);
    // The sort column or order changed: the header arrows follow.
    void sortChanged(int key, Qt::SortOrder order);

private:
    // Every nick has a slot that stays while the member is listed; rows move, slots do not. A row
    // change then renumbers plain integers instead of rehashing nicks.
    int takeSlot();
    void reindexFrom(int row);
    void sortRows();
    void sortAll();
    void placeMisplaced();
    void markMisplaced(int row, int column);
    QStringList persistentNicks(const QModelIndexList &persistent) const;
    void movePersistent(const QModelIndexList &persistent, const QStringList &nicks);
    int flagPictureCount() const;
    void cellsChanged(int row);

    const CountryTable &m_countries;
    const FlagImages *m_flags = nullptr;
    QVector<RosterEntry> m_rows;
    QVector<int> m_slotOfRow;       // beside m_rows
    QVector<int> m_rowOfSlot;       // -1 for a free slot
    QVector<int> m_freeSlots;
    QHash<QString, int> m_index;    // nick -> slot
    QString m_header = QStringLiteral("Names (0)");
    int m_flagPictureCount = 1;
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // The rows are in the order of m_sortKey and m_sortOrder except for the slots in m_misplaced,
    // so a resort after a join or a country notice only moves those rows.
    bool m_ordered = true;
    int m_orderedKey = 0;
    Qt::SortOrder m_orderedOrder = Qt::AscendingOrder;
    QVector<int> m_misplaced;
};
