/*
 * Serves registry values from the prefix's files or through one-line requests to the Wine helper.
 * Both kinds of read ask filesAnswer() first and fall back to the files when the helper's answer
 * is empty; write() and remove() go to the helper alone, which may start Wine. An empty answer
 * means Wine did not reply, which is not the same as a reply that reports no value.
 */
#include "wine_gta2_registry.h"

#include "platform/linux/wine_registry_text.h"
#include "platform/linux/wine_server_check.h"

#include <QtEndian>

namespace {

QByteArray rootWord(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QByteArrayLiteral("HKLM") : QByteArrayLiteral("HKCU");
}

// Path and name travel as hex, so a space in them cannot split the request: "AB" becomes 41004200.
QByteArray keyWords(RegRoot root, const QString &keyPath, const QString &name)
{
    return rootWord(root) + ' ' + WineHelperClient::textWord(keyPath) + ' ' + WineHelperClient::textWord(name);
}

// UTF-16, low byte first, with a two-byte terminator: "AB" gives 41 00 42 00 00 00, and an empty
// text still gives two bytes.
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

bool WineGta2Registry::filesAnswer(const QString &prefix) const
{
    // Without a Wine up for the prefix, its files are the registry, and reading them starts no Wine;
    // while the lobby's own helper is still starting Wine, nothing has changed them yet.
    return m_helper->unavailable() || m_helper->refused() || m_helper->isStartingWine()
           || (!m_helper->isRunning() && !WineServerCheck::runsFor(prefix));
}

std::optional<RegValue> WineGta2Registry::valueOf(const WineHelperClient::Answer &answer)
{
    // A value comes as three words: "ok", the type in decimal and the data in hex.
    if (answer.size() != 3 || answer[0] != "ok")
        return std::nullopt;
    return WineRegistryText::fromStored(static_cast<RegType>(answer[1].toUInt()), QByteArray::fromHex(answer[2]));
}

std::optional<RegValue> WineGta2Registry::read(RegRoot root, const QString &keyPath, const QString &name)
{
    // Taken once, before the request: request() runs an event loop while it waits, and the
    // fallback must read the prefix that was asked about.
    const QString prefix = m_helper->prefix();
    if (filesAnswer(prefix))
        return m_files.read(prefix, root, keyPath, name);
    const WineHelperClient::Answer answer = m_helper->request("read " + keyWords(root, keyPath, name));
    // A Wine that did not answer leaves the files as the best account there is.
    return answer.isEmpty() ? m_files.read(prefix, root, keyPath, name) : valueOf(answer);
}

// `done` may run before this returns, when the files answer or the helper cannot be started;
// otherwise it runs later from the event loop.
void WineGta2Registry::readLater(RegRoot root, const QString &keyPath, const QString &name, std::function<void(std::optional<RegValue>)> done)
{
    const QString prefix = m_helper->prefix();
    if (filesAnswer(prefix)) {
        done(m_files.read(prefix, root, keyPath, name));
        return;
    }
    // m_context ends with this object and the client then drops the answer, so the captured `this`
    // stays valid. The 0 leaves the time limit to the client's options.
    m_helper->post("read " + keyWords(root, keyPath, name), 0, &m_context,
                   [this, prefix, root, keyPath, name, done = std::move(done)](const WineHelperClient::Answer &answer) {
                       done(answer.isEmpty() ? m_files.read(prefix, root, keyPath, name) : valueOf(answer));
                   });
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
        // Four bytes, low byte first on any host: 10 becomes 0a 00 00 00.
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
    // value(0) of an empty answer is an empty array, so silence from Wine counts as a failed
    // write.
    return answer.value(0) == "ok";
}

RegistryBackend::DeleteResult WineGta2Registry::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    const QList<QByteArray> answer = m_helper->request("delete " + keyWords(root, keyPath, name));
    if (answer.value(0) == "ok")
        return DeleteResult::Deleted;
    // No answer is reported like a missing key; any other reply means the value is still there.
    if (answer.value(0) == "nokey" || answer.isEmpty())
        return DeleteResult::KeyNotOpenable;
    return DeleteResult::ValueNotDeleted;
}
