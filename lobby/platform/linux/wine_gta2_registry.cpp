#include "wine_gta2_registry.h"

#include <QtEndian>

namespace {

QByteArray rootWord(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QByteArrayLiteral("HKLM") : QByteArrayLiteral("HKCU");
}

QByteArray keyWords(RegRoot root, const QString &keyPath, const QString &name)
{
    return rootWord(root) + ' ' + WineHelperClient::textWord(keyPath) + ' ' + WineHelperClient::textWord(name);
}

// Registry text bytes (UTF-16LE) up to the first zero character.
QString textOf(const QByteArray &bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t c = char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
        if (c == 0)
            break;
        text += QChar(c);
    }
    return text;
}

QByteArray textBytes(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    bytes += QByteArray(2, '\0');
    return bytes;
}

} // namespace

WineGta2Registry::WineGta2Registry(Options options)
    : m_helper(std::make_shared<WineHelperClient>(std::move(options)))
{
}

WineGta2Registry::WineGta2Registry(std::shared_ptr<WineHelperClient> helper)
    : m_helper(std::move(helper))
{
}

std::optional<RegValue> WineGta2Registry::read(RegRoot root, const QString &keyPath, const QString &name)
{
    const QList<QByteArray> answer = m_helper->request("read " + keyWords(root, keyPath, name));
    if (answer.size() != 3 || answer[0] != "ok")
        return std::nullopt;
    const RegType type = static_cast<RegType>(answer[1].toUInt());
    const QByteArray data = QByteArray::fromHex(answer[2]);
    switch (type) {
    case RegType::Sz:
    case RegType::ExpandSz:
    case RegType::MultiSz:
        return RegValue{type, textOf(data)};
    case RegType::Dword:
        if (data.size() == 4)
            return RegValue{type, QVariant::fromValue(qFromLittleEndian<quint32>(data.constData()))};
        return RegValue{RegType::Binary, data};
    default:
        return RegValue{type, data};
    }
}

bool WineGta2Registry::write(RegRoot root, const QString &keyPath, const QString &name, const RegValue &value)
{
    QByteArray data;
    switch (value.type) {
    case RegType::Sz:
    case RegType::ExpandSz:
        data = textBytes(value.data.toString());
        break;
    case RegType::Dword: {
        data.resize(4);
        qToLittleEndian<quint32>(value.data.toUInt(), data.data());
        break;
    }
    case RegType::Binary:
        data = value.data.toByteArray();
        break;
    default:
        return false;
    }
    const QList<QByteArray> answer = m_helper->request("write " + keyWords(root, keyPath, name) + ' '
                                             + QByteArray::number(quint32(value.type)) + ' ' + data.toHex());
    return answer.value(0) == "ok";
}

RegistryBackend::DeleteResult WineGta2Registry::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    const QList<QByteArray> answer = m_helper->request("delete " + keyWords(root, keyPath, name));
    if (answer.value(0) == "ok")
        return DeleteResult::Deleted;
    if (answer.value(0) == "nokey" || answer.isEmpty())
        return DeleteResult::KeyNotOpenable;
    return DeleteResult::ValueNotDeleted;
}
