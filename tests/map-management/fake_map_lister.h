#pragma once

#include "platform/map_lister.h"

#include <QDir>
#include <algorithm>

// Lists a folder's "*.mmp" entries (pipes and other odd entries included, as a Windows file search
// would) in byte order of their names, or in the reverse of it, which no sorting by name gives.
class FakeMapLister : public MapLister {
public:
    enum class Order { ByName, Reversed };

    explicit FakeMapLister(Order order = Order::ByName) : m_order(order) {}

    std::optional<QStringList> listMaps(const QString &folder) override
    {
        QDir dir(folder);
        if (!dir.exists())
            return std::nullopt;
        QStringList names = dir.entryList({QStringLiteral("*.mmp")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
        if (m_order == Order::Reversed)
            std::reverse(names.begin(), names.end());
        return names;
    }

private:
    Order m_order;
};
