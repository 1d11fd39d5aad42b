/*
 * Offers the country table as a read-only list, one row per country with its flag beside the name.
 */
#include "country_list_model.h"

#include "common/country_table.h"
#include "common/flag_images.h"

#include <QIcon>

CountryListModel::CountryListModel(const CountryTable &countries, const FlagImages &flags, QObject *parent)
    : QAbstractListModel(parent)
    , m_countries(countries)
    , m_flags(flags)
{
}

int CountryListModel::rowCount(const QModelIndex &parent) const
{
    // A list has children only under its root, so a valid parent has none.
    return parent.isValid() ? 0 : m_countries.count();
}

QVariant CountryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_countries.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_countries.text(index.row());
    case Qt::DecorationRole:
        // Flag images are offset by one: row 0 shows image 1. With fewer than two images no flag
        // is shown.
        return m_flags.count() >= 2 ? QVariant(m_flags.icon(index.row() + 1)) : QVariant();
    default:
        return {};
    }
}

QString CountryListModel::longestText() const
{
    QString longest;
    for (int row = 0; row < m_countries.count(); ++row) {
        QString text = m_countries.text(row);
        // Length is counted in characters, not in pixels, and the first of equally long names is
        // kept.
        if (text.size() > longest.size())
            longest = std::move(text);
    }
    return longest;
}
