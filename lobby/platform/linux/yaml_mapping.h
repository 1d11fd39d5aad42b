#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The part of YAML that Wine managers' files use (Lutris's game and runner files, Bottles' bottle.yml):
// block mappings nested by indentation, holding "key: value" scalars, plain, 'single-quoted' or
// "double-quoted" (with YAML's escapes), and comments. Read from any bytes: what it does not understand
// (lists, flow collections, block scalars, aliases, multi-line scalars, complex keys) is skipped with
// the lines indented below it; anchors and tags before a value are dropped. A line indented with a tab
// ends the reading (YAML forbids it): what stood before is kept. The first document only.
class YamlMapping {
public:
    // Larger files give nothing; mappings nested deeper are skipped.
    static constexpr qsizetype kMaxBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 16;

    struct Entry {
        QStringList path; // the keys from the top ("game", "exe"), none empty
        QString value;    // a plain null ("~", "null") is empty
    };

    static YamlMapping read(QByteArrayView bytes);

    // The scalar at `path`; nothing when there is none (a key holding a mapping has none). A key given
    // twice holds its later value.
    std::optional<QString> value(const QStringList &path) const;
    // The scalar at `path`, empty when there is none.
    QString text(const QStringList &path) const;
    // Every scalar, in the order its key first stood.
    const QList<Entry> &entries() const { return m_entries; }

private:
    void set(const QStringList &path, const QString &value);

    QList<Entry> m_entries;
    QHash<QStringList, qsizetype> m_index;
};
