/*
 * Stores keys in one sorted map, and the values of each key in a list with a hash beside it for
 * lookup by name. Paths are normalized first and turned into a map id by mapKey(), so spelling
 * variants meet in one entry. set() and createKey() go through ensureKey(), which asks
 * spellingFor() how a new key is written. A change to a key's list has to keep its index in step.
 */
#include "registry_hive.h"

#include <QStringList>

QString RegistryHive::normalizedPath(const QString &keyPath)
{
    return keyPath.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// HKEY_CURRENT_USER with "SOFTWARE\Anywhere Lobby" gives "80000001:software\anywhere lobby". In
// the sorted map the descendants of one key stand together, which removeKeyTree() and
// spellingFor() rely on.
QString RegistryHive::mapKey(RegRoot root, const QString &normalizedPath)
{
    return QString::number(static_cast<quint32>(root), 16) + QLatin1Char(':') + folded(normalizedPath);
}

const RegValue *RegistryHive::find(RegRoot root, const QString &keyPath, const QString &name) const
{
    const auto key = m_keys.constFind(mapKey(root, normalizedPath(keyPath)));
    if (key == m_keys.cend())
        return nullptr;
    const auto position = key->index.constFind(folded(name));
    if (position == key->index.cend())
        return nullptr;
    // The pointer leads into the hive and holds only until the next change.
    return &key->values.at(*position).value;
}

bool RegistryHive::hasKey(RegRoot root, const QString &keyPath) const
{
    return m_keys.contains(mapKey(root, normalizedPath(keyPath)));
}

void RegistryHive::set(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value)
{
    Key &key = ensureKey(root, normalizedPath(keyPath));
    const QString foldedName = folded(name);
    const auto position = key.index.constFind(foldedName);
    if (position != key.index.cend()) {
        key.values[*position].value = value;
        return;
    }
    // The size before the append is the new value's position.
    key.index.insert(foldedName, key.values.size());
    key.values.append({name, value});
}

void RegistryHive::createKey(RegRoot root, const QString &keyPath)
{
    ensureKey(root, normalizedPath(keyPath));
}

RegistryHive::RemoveResult RegistryHive::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    const auto key = m_keys.find(mapKey(root, normalizedPath(keyPath)));
    if (key == m_keys.end())
        return RemoveResult::NoKey;
    const auto position = key->index.constFind(folded(name));
    if (position == key->index.cend())
        return RemoveResult::NoValue;
    key->values.removeAt(*position);
    // Removal moves later values down: of A, B, C without B, C goes from 2 to 1, so the index is
    // rebuilt. The key itself stays, even with no values left.
    key->index.clear();
    for (qsizetype i = 0; i < key->values.size(); ++i)
        key->index.insert(folded(key->values.at(i).name), i);
    return RemoveResult::Removed;
}

void RegistryHive::removeKeyTree(RegRoot root, const QString &keyPath)
{
    const QString self = mapKey(root, normalizedPath(keyPath));
    // The backslash keeps "a\bc" from being taken for a child of "a\b".
    const QString childPrefix = self + QLatin1Char('\\');
    m_keys.remove(self);
    auto it = m_keys.lowerBound(childPrefix);
    while (it != m_keys.end() && it.key().startsWith(childPrefix))
        it = m_keys.erase(it);
}

RegistryHive::Key &RegistryHive::ensureKey(RegRoot root, const QString &normalizedPath)
{
    const QString id = mapKey(root, normalizedPath);
    auto it = m_keys.find(id);
    if (it == m_keys.end()) {
        Key key;
        key.root = root;
        key.path = spellingFor(root, normalizedPath);
        it = m_keys.insert(id, key);
    }
    return *it;
}

// A new key takes the spelling of the part of its path that an existing key already spells, so
// "software\\anywhere lobby\\display" written after "SOFTWARE\\Anywhere Lobby" lists under the latter.
QString RegistryHive::spellingFor(RegRoot root, const QString &normalizedPath) const
{
    const QStringList segments = normalizedPath.split(QLatin1Char('\\'));
    // A descendant spells the whole path.
    const QString childPrefix = mapKey(root, normalizedPath) + QLatin1Char('\\');
    // lowerBound() gives the first id not below the prefix, which may belong to an unrelated key;
    // startsWith() decides.
    const auto child = m_keys.lowerBound(childPrefix);
    if (child != m_keys.cend() && child.key().startsWith(childPrefix))
        return child->path.split(QLatin1Char('\\')).mid(0, segments.size()).join(QLatin1Char('\\'));
    // Otherwise the nearest ancestor spells its share.
    for (qsizetype n = segments.size() - 1; n > 0; --n) {
        // With only "SOFTWARE\Anywhere Lobby" stored, "software\anywhere lobby\display\x" misses
        // at n = 3, matches at n = 2 and becomes "SOFTWARE\Anywhere Lobby\display\x".
        const auto ancestor = m_keys.constFind(mapKey(root, segments.mid(0, n).join(QLatin1Char('\\'))));
        if (ancestor != m_keys.cend())
            return (QStringList{ancestor->path} + segments.mid(n)).join(QLatin1Char('\\'));
    }
    return normalizedPath;
}
