/*
 * Translates between the lobby's typed RegValue and the raw bytes that Win32Registry reads and
 * writes. RegType and the stored type number are cast into each other, so the enum's values must
 * equal the Win32 type numbers. The Win32 error code is not passed on: read() gives nullopt,
 * write() false and remove() one of two failure results.
 */
#include "win32_system_registry.h"

#include "platform/win32/win32_registry.h"

#include <QtEndian>

namespace {

Win32Registry::Root rootOf(RegRoot root)
{
    return root == RegRoot::LocalMachine ? Win32Registry::Root::LocalMachine : Win32Registry::Root::CurrentUser;
}

std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

// Joins byte pairs, low byte first, up to the first zero character or the end of the data, so text
// stored without an end zero is still read. The bytes 41 00 42 00 00 00 give "AB"; an odd last
// byte is ignored.
QString textOf(const std::vector<std::uint8_t> &bytes)
{
    QString text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(bytes[i] | bytes[i + 1] << 8);
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

} // namespace

std::optional<RegValue> Win32SystemRegistry::read(RegRoot root, const QString &keyPath, const QString &name)
{
    const auto value = Win32Registry::read(rootOf(root), wide(keyPath), wide(name));
    if (!value)
        return std::nullopt;
    const RegType type = static_cast<RegType>(value->type);
    const QByteArray bytes(reinterpret_cast<const char *>(value->data.data()), qsizetype(value->data.size()));
    switch (type) {
    case RegType::Sz:
    case RegType::ExpandSz:
    case RegType::MultiSz:
        return RegValue{type, textOf(value->data)};
    case RegType::Dword:
        // Data of another length is no 32-bit number, so its bytes are handed on as Binary.
        if (bytes.size() == 4)
            return RegValue{type, QVariant::fromValue(qFromLittleEndian<quint32>(bytes.constData()))};
        return RegValue{RegType::Binary, bytes};
    default:
        return RegValue{type, bytes};
    }
}

bool Win32SystemRegistry::write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value)
{
    Win32Registry::Value stored;
    stored.type = static_cast<std::uint32_t>(value.type);
    switch (value.type) {
    case RegType::Sz:
    case RegType::ExpandSz:
        for (QChar c : value.data.toString()) {
            stored.data.push_back(std::uint8_t(c.unicode() & 0xff));
            stored.data.push_back(std::uint8_t(c.unicode() >> 8));
        }
        // The registry counts the end zero, two bytes in UTF-16, as part of a text's size.
        stored.data.insert(stored.data.end(), {0, 0});
        break;
    case RegType::Dword: {
        const quint32 number = value.data.toUInt();
        // Lowest byte first: 258, which is 0x102, is stored as 02 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            stored.data.push_back(std::uint8_t(number >> shift));
        break;
    }
    case RegType::Binary: {
        const QByteArray bytes = value.data.toByteArray();
        stored.data.assign(bytes.begin(), bytes.end());
        break;
    }
    // MultiSz and other types without a case are refused before the registry is touched.
    default:
        return false;
    }
    return Win32Registry::write(rootOf(root), wide(keyPath), wide(name), stored).ok();
}

RegistryBackend::DeleteResult Win32SystemRegistry::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    bool keyMissing = false;
    if (Win32Registry::remove(rootOf(root), wide(keyPath), wide(name), &keyMissing).ok())
        return DeleteResult::Deleted;
    // ValueNotDeleted means that the key did open, and it covers a value that was not there.
    return keyMissing ? DeleteResult::KeyNotOpenable : DeleteResult::ValueNotDeleted;
}
