/*
 * Keeps a registry hive in memory on top of one text file. The constructor loads it, and from then
 * on reads are answered from m_hive alone. A change goes into m_hive first, then save() writes the
 * whole hive out, and a failed save puts the earlier hive back. A file that cannot be used is
 * moved aside by keepAside(); if even that fails, m_writable goes false so that no save can
 * replace it.
 */
#include "reg_file_registry.h"

#include "settings/reg_file_format.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Both parts count: the same text under another type is a change and gets saved.
bool sameValue(const RegValue &a, const RegValue &b)
{
    return a.type == b.type && a.data == b.data;
}

} // namespace

RegFileRegistry::RegFileRegistry(const QString &filePath)
    : m_path(filePath)
{
    load();
}

void RegFileRegistry::load()
{
    const QFileInfo info(m_path);
    // A missing file is a normal first start: the report stays Loaded and the first save() creates
    // the file.
    if (!info.exists())
        return;
    if (!info.isFile()) {
        keepAside(QStringLiteral("it is not a file"));
        return;
    }
    if (info.size() > kMaxFileBytes) {
        keepAside(QStringLiteral("it is larger than ") + QString::number(kMaxFileBytes / (1024 * 1024)) + QStringLiteral(" MB"));
        return;
    }
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        keepAside(file.errorString());
        return;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        keepAside(file.errorString());
        return;
    }
    if (bytes.trimmed().isEmpty())
        return; // nothing in it to lose
    RegFileFormat::ParseResult parsed = RegFileFormat::parse(bytes);
    if (!parsed.hive) {
        keepAside(parsed.error);
        return;
    }
    // Reached only after a complete parse, so a rejected file leaves the hive empty.
    m_hive = std::move(*parsed.hive);
}

// The file is renamed, never overwritten: whatever it holds stays for the user to look at.
void RegFileRegistry::keepAside(const QString &reason)
{
    m_report.reason = reason;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString target = m_path + QStringLiteral(".broken-") + stamp;
    // exists() follows links and is false for a dangling one, hence the second test. A second file
    // kept within the same second gets "-2", the next "-3".
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = m_path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    if (QFile::rename(m_path, target)) {
        m_report.outcome = LoadReport::Outcome::KeptAside;
        m_report.keptAsPath = target;
        return;
    }
    m_report.outcome = LoadReport::Outcome::Stuck;
    // The file is still at m_path, where a save would replace it.
    m_writable = false;
}

std::optional<RegValue> RegFileRegistry::read(RegRoot root, const QString &keyPath, const QString &name)
{
    const RegValue *value = m_hive.find(root, keyPath, name);
    return value ? std::optional<RegValue>(*value) : std::nullopt;
}

bool RegFileRegistry::write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value)
{
    const RegValue *current = m_hive.find(root, keyPath, name);
    // Comes before the m_writable test, so storing what is already there succeeds without touching
    // the disk.
    if (current && sameValue(*current, value))
        return true;
    if (!m_writable) {
        m_lastError = QStringLiteral("the settings file could not be read at start-up and is left untouched");
        return false;
    }
    // Taken before set(), as it is what a failed save() restores.
    const RegistryHive before = m_hive;
    m_hive.set(root, keyPath, name, value);
    if (save())
        return true;
    m_hive = before;
    return false;
}

RegistryBackend::DeleteResult RegFileRegistry::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    if (!m_hive.hasKey(root, keyPath))
        return DeleteResult::KeyNotOpenable;
    if (!m_writable) {
        m_lastError = QStringLiteral("the settings file could not be read at start-up and is left untouched");
        return DeleteResult::KeyNotOpenable;
    }
    const RegistryHive before = m_hive;
    // A missing value ends here without a save, as the hive is unchanged.
    if (m_hive.remove(root, keyPath, name) != RegistryHive::RemoveResult::Removed)
        return DeleteResult::ValueNotDeleted;
    if (save())
        return DeleteResult::Deleted;
    m_hive = before;
    return DeleteResult::ValueNotDeleted;
}

bool RegFileRegistry::save()
{
    const QFileInfo info(m_path);
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath())) {
        m_lastError = QStringLiteral("cannot create the folder ") + info.absolutePath();
        return false;
    }
    QSaveFile file(m_path);
    // Unbuffered: a buffered flush that writes only part of the data (disk full) still lets commit()
    // rename a truncated file into place; a direct write reports the short count here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_lastError = file.errorString();
        return false;
    }
    const QByteArray bytes = RegFileFormat::serialize(m_hive);
    // commit() runs only after a full write; until it renames the temporary file, the old settings
    // file stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_lastError = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
