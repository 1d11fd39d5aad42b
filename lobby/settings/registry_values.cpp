/*
 * Translates between the typed values a registry backend stores and the variants callers use. Both
 * read paths end in valueOf(), which expands environment references and makes DWORDs signed.
 * write() checks the variant against the requested type, picks the stored form and hands it to the
 * backend. A refusal by the backend becomes a LobbyError with the caller's source line, while a
 * variant of an unsuitable kind is dropped silently.
 */
#include "registry_values.h"
#include "common/source_line.h"

#include "common/app_info.h"
#include "common/lobby_error.h"

#include <QtEndian>

namespace {

// 64-bit integers, booleans and floating-point numbers do not pass, so write() stores nothing for
// them.
bool isInteger16or32(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// The root as a signed 32-bit number, as the lobby always printed it: HKEY_CURRENT_USER is -2147483647.
QString rootNumber(RegRoot root)
{
    return QString::number(static_cast<qint32>(static_cast<quint32>(root)));
}

QString textForMessage(const QVariant &value)
{
    // Bytes are shown as hex, 01 FF as "01 ff"; toString() would read them as text.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray().toHex(' '));
    return value.toString();
}

} // namespace

RegistryValues::RegistryValues(RegistryBackend &backend)
    : m_backend(backend)
{
}

QString RegistryValues::errorSource()
{
    return AppInfo::productName() + QStringLiteral(".cRegistry");
}



bool RegistryValues::isExpandableText(const QString &text)
{
    const qsizetype first = text.indexOf(QLatin1Char('%'));
    // Starting two characters on skips a sign directly after the first: "%a%" qualifies, "%%" and
    // "100%" do not.
    return first >= 0 && text.indexOf(QLatin1Char('%'), first + 2) >= 0;
}

// With A unset and B set to x, "%A%B%" yields "%Ax": "%A" is copied, then the second sign opens
// "%B%". Inserted values are not scanned again.
QString RegistryValues::expandEnvironment(const QString &text)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0)
            break;
        out += QStringView(text).mid(pos, open - pos);
        const QString name = text.mid(open + 1, close - open - 1);
        if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
            out += qEnvironmentVariable(name.toLocal8Bit().constData());
            pos = close + 1;
        } else {
            // Not a reference: keep the "%" and look again from the second one.
            out += QStringView(text).mid(open, close - open);
            pos = close;
        }
    }
    // Takes the rest, including a lone "%" that ended the loop.
    out += QStringView(text).mid(pos);
    return out;
}

QVariant RegistryValues::read(RegRoot root, const QString &key, const QString &name, RegType *foundType) const
{
    return valueOf(m_backend.read(root, key, name), foundType);
}

void RegistryValues::readLater(RegRoot root, const QString &key, const QString &name, std::function<void(const QVariant &)> done) const
{
    // The lambda owns `done` and calls a static method, so it holds no pointer to this object and
    // does not need it to be alive when the answer comes.
    m_backend.readLater(root, key, name, [done = std::move(done)](const std::optional<RegValue> &stored) { done(valueOf(stored, nullptr)); });
}

QVariant RegistryValues::valueOf(const std::optional<RegValue> &stored, RegType *foundType)
{
    // A missing value leaves *foundType as the caller set it.
    if (!stored)
        return {};
    if (foundType)
        *foundType = stored->type;
    switch (stored->type) {
    case RegType::Sz:
    case RegType::MultiSz:
        return stored->data.toString();
    case RegType::ExpandSz:
        return expandEnvironment(stored->data.toString());
    case RegType::Dword:
        // Stored unsigned, returned signed: 4294967295 reads as -1.
        return static_cast<qint32>(stored->data.toUInt());
    case RegType::DwordBigEndian: {
        const QByteArray bytes = stored->data.toByteArray();
        // qFromBigEndian() reads four bytes, so data of another length is returned raw. The bytes
        // 00 00 01 00 give 256.
        if (bytes.size() == 4)
            return static_cast<qint32>(qFromBigEndian<quint32>(bytes.constData()));
        return bytes;
    }
    default:
        return stored->data.toByteArray();
    }
}

void RegistryValues::write(RegRoot root, const QString &key, const QString &name, RegType type, const QVariant &value,
                           SourceLine where)
{
    RegValue stored;
    switch (type) {
    case RegType::Sz:
    case RegType::ExpandSz: {
        const QString text = value.toString();
        // The text decides the type, not the caller: "%TEMP%\a" is stored as ExpandSz even when Sz
        // was asked for, and plain text as Sz even when ExpandSz was.
        stored = {isExpandableText(text) ? RegType::ExpandSz : RegType::Sz, text};
        break;
    }
    case RegType::Binary:
        if (value.typeId() != QMetaType::QByteArray)
            return;
        stored = {RegType::Binary, value.toByteArray()};
        break;
    case RegType::Dword:
        if (!isInteger16or32(value))
            return;
        // -1 becomes 4294967295, which valueOf() turns back into -1.
        stored = {RegType::Dword, QVariant::fromValue(static_cast<quint32>(value.toLongLong()))};
        break;
    default:
        // The remaining types, such as MultiSz, can be read but not written.
        return;
    }
    if (!m_backend.write(root, key, name, stored)) {
        throw LobbyError(QStringLiteral("Failed to set registry value Key: '") + rootNumber(root) + QStringLiteral("',Section: '") + key
                             + QStringLiteral("',Key: '") + name + QStringLiteral("' to value: '") + textForMessage(value)
                             + QLatin1Char('\''),
                         kStoreError, errorSource(), where);
    }
}

void RegistryValues::remove(RegRoot root, const QString &key, const QString &name, SourceLine where)
{
    switch (m_backend.remove(root, key, name)) {
    case RegistryBackend::DeleteResult::Deleted:
        return;
    case RegistryBackend::DeleteResult::KeyNotOpenable:
        throw LobbyError(QStringLiteral("Failed to open key '") + rootNumber(root) + QStringLiteral("',Section: '") + key
                             + QStringLiteral("' for delete access"),
                         kStoreError, errorSource(), where);
    case RegistryBackend::DeleteResult::ValueNotDeleted:
        break;
    }
    throw LobbyError(QStringLiteral("Failed to delete registry Key: '") + rootNumber(root) + QStringLiteral("',Section: '") + key
                         + QStringLiteral("',Key: '") + name,
                     kStoreError, errorSource(), where);
}
