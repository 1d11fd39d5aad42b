#include "games_list.h"

#include <QStringList>

void GamesList::ClearGameEntries() {}
void GamesList::RemoveGameEntry(const QString &) {}
void GamesList::RenameGameEntry(const QString &, const QString &) {}
void GamesList::ResortList() {}

void GamesList::setSort(int key, Qt::SortOrder order)
{
    m_sortKey = (key >= 0 && key < kColumns) ? key : 0;
    m_sortOrder = order;
    ResortList();
}

int GamesList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 0; }
int GamesList::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColumns; }
QVariant GamesList::data(const QModelIndex &, int) const { return {}; }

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
