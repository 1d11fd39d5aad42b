/*
 * Keeps a key in a file of its own and hands it out from memory after the first success. key()
 * tries the copy in memory, then the file, and makes a new random key only when asked to create
 * one. A new key is returned only once its file is committed, so no caller gets a key that was
 * never saved.
 */
#include "key_file_key_source.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sodium.h>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

KeyFileKeySource::KeyFileKeySource(QString filePath)
    : m_path(std::move(filePath))
{
}

QString KeyFileKeySource::notice() const
{
    return QStringLiteral("No desktop keyring answered: saved passwords are protected only by the key file ")
           + QDir::toNativeSeparators(m_path) + QStringLiteral(" (readable by you alone).");
}

std::optional<QByteArray> KeyFileKeySource::key(bool create)
{
    // Only a key is remembered: after a failure the next call tries the file again.
    if (!m_key)
        m_key = readKey();
    if (!m_key && create)
        m_key = createKey();
    return m_key;
}

std::optional<QByteArray> KeyFileKeySource::readKey()
{
    QFile file(m_path);
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a key is asked for, so a longer file gives 33 bytes and fails the size
    // check without being read whole.
    const QByteArray bytes = file.read(kKeyBytes + 1);
    file.close();
    if (bytes.size() != kKeyBytes) {
        // Not a key of ours: move it out of the way instead of overwriting it.
        QFile::rename(m_path, m_path + QStringLiteral(".broken-")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
        return std::nullopt;
    }
    // Someone widened the permissions: narrow them again.
    if (QFile::permissions(m_path) & kOthers)
        QFile::setPermissions(m_path, kOwnerOnly);
    return bytes;
}

std::optional<QByteArray> KeyFileKeySource::createKey()
{
    // sodium_init() gives 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0)
        return std::nullopt;
    const QFileInfo info(m_path);
    // QSaveFile does not make missing folders.
    if (!info.dir().exists() && !QDir().mkpath(info.absolutePath()))
        return std::nullopt;
    QByteArray bytes(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) // a short write must show, not be committed
        return std::nullopt;
    // Narrow the temporary file before the key is in it.
    if (!file.setPermissions(kOwnerOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // The file at m_path stays as it was; the unsaved key is wiped from memory.
        file.cancelWriting();
        sodium_memzero(bytes.data(), size_t(bytes.size()));
        return std::nullopt;
    }
    return bytes;
}
