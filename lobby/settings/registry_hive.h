#pragma once

#include "platform/registry_backend.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// An in-memory registry: keys under their roots, values in the order they were first written.
// Key paths and value names are matched after case folding; a key or value keeps the spelling it was
// created with. Copies are cheap (implicitly shared), which the file store uses to undo a failed save.
class RegistryHive {
public:
    struct Value {
        QString name;
        RegValue value;
    };
    struct Key {
        RegRoot root = RegRoot::CurrentUser;
        QString path; // as first spelled, segments joined by "\"
        QList<Value> values;
        QHash<QString, qsizetype> index; // folded name -> position in values
    };
    enum class RemoveResult { Removed, NoKey, NoValue };

    // "a\\b\\" and "\\a\\\\b" both name "a\\b".
    static QString normalizedPath(const QString &keyPath);
    static QString folded(const QString &text) { return text.toCaseFolded(); }

    const RegValue *find(RegRoot root, const QString &keyPath, const QString &name) const;
    bool hasKey(RegRoot root, const QString &keyPath) const;
    // Creates the key when missing; an existing value keeps its name's spelling and position.
    void set(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value);
    void createKey(RegRoot root, const QString &keyPath);
    RemoveResult remove(RegRoot root, const QString &keyPath, const QString &name);
    // Removes the key and every key below it.
    void removeKeyTree(RegRoot root, const QString &keyPath);

    // Keys in a stable order, each parent before its children.
    QList<Key> keys() const { return m_keys.values(); }
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    static QString mapKey(RegRoot root, const QString &normalizedPath);
    Key &ensureKey(RegRoot root, const QString &normalizedPath);
    QString spellingFor(RegRoot root, const QString &normalizedPath) const;

    QMap<QString, Key> m_keys; // "<root>:<folded path>" -> key
};
