#pragma once

#include <QAbstractTableModel>
#include <QString>

// The games list (rows of announced games). The rows arrive with the lobby protocol; the session
// already clears, renames and removes them with their hosts.
class GamesList : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int kColumns = 10;

    using QAbstractTableModel::QAbstractTableModel;

    void ClearGameEntries();
    void RemoveGameEntry(const QString &nick);
    void RenameGameEntry(const QString &oldNick, const QString &newNick);
    void ResortList();

    int sortKey() const { return m_sortKey; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSort(int key, Qt::SortOrder order);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int m_sortKey = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
