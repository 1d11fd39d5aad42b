#pragma once

#include <QAbstractListModel>

class CountryTable;
class FlagImages;

// The country table as one read-only list for the settings dialog's three country boxes: row r shows
// "Name - CC" with flag picture r + 1. Names and flags are given only when a view asks, so making the
// dialog does not decode 247 pictures, and the three boxes share the one model.
class CountryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    // Both must outlive the model. Without flag pictures (fewer than two loaded) the rows are plain.
    CountryListModel(const CountryTable &countries, const FlagImages &flags, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The row text with the most characters.
    QString longestText() const;

private:
    const CountryTable &m_countries;
    const FlagImages &m_flags;
};
