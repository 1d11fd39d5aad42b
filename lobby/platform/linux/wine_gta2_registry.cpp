#include "wine_gta2_registry.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace {

QByteArray rootWord(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QByteArrayLiteral("HKLM") : QByteArrayLiteral("HKCU");
}

QByteArray textHex(const QString &text)
{
    QByteArray bytes(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            std::swap(bytes[i], bytes[i + 1]);
    }
    return bytes.toHex();
}

QByteArray keyWords(RegRoot root, const QString &keyPath, const QString &name)
{
    return rootWord(root) + ' ' + textHex(keyPath) + ' ' + textHex(name);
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
    : m_options(std::move(options))
{
}

WineGta2Registry::~WineGta2Registry()
{
    stopHelper();
}

QString WineGta2Registry::missingWineText()
{
    return QStringLiteral("GTA2 runs under Wine, and Wine could not be started, so GTA2's settings cannot be read or written. "
                          "Install it with \"apt-get install wine wine64\"; for the real 32-bit GTA2 also run "
                          "\"dpkg --add-architecture i386\", \"apt-get update\" and \"apt-get install wine32:i386\".");
}

void WineGta2Registry::giveUp(const QString &why)
{
    stopHelper();
    if (m_unavailable)
        return;
    m_unavailable = true;
    if (m_options.notify)
        m_options.notify(missingWineText() + QLatin1Char(' ') + why);
}

void WineGta2Registry::stopHelper()
{
    if (!m_helper)
        return;
    // End of input ends the helper; a helper that hangs is killed.
    m_helper->closeWriteChannel();
    if (!m_helper->waitForFinished(1000)) {
        m_helper->kill();
        m_helper->waitForFinished(1000);
    }
    m_helper.reset();
    m_pending.clear();
}

bool WineGta2Registry::ensureStarted()
{
    if (m_unavailable)
        return false;
    const QString prefix = m_options.prefix ? m_options.prefix() : QString();
    if (m_helper && prefix == m_helperPrefix)
        return true;
    stopHelper();

    const QString wine = QStandardPaths::findExecutable(m_options.wineProgram);
    if (wine.isEmpty()) {
        giveUp(QStringLiteral("(\"%1\" was not found.)").arg(m_options.wineProgram));
        return false;
    }
    if (!QFileInfo(m_options.helperPath).isFile()) {
        giveUp(QStringLiteral("(The helper program %1 is missing.)").arg(m_options.helperPath));
        return false;
    }
    auto helper = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!prefix.isEmpty())
        environment.insert(QStringLiteral("WINEPREFIX"), prefix);
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    environment.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml,winemenubuilder.exe="));
    helper->setProcessEnvironment(environment);
    // Wine's services inherit stderr and keep it open: a file, never a pipe.
    helper->setStandardErrorFile(m_options.logFile.isEmpty() ? QProcess::nullDevice() : m_options.logFile, QIODevice::Append);
    helper->setProgram(wine);
    helper->setArguments({m_options.helperPath});
    helper->start(QIODevice::ReadWrite);
    if (!helper->waitForStarted(m_options.startTimeoutMs)) {
        giveUp(QStringLiteral("(%1)").arg(helper->errorString()));
        return false;
    }
    m_helper = std::move(helper);
    m_helperPrefix = prefix;
    m_pending.clear();
    return true;
}

QList<QByteArray> WineGta2Registry::request(const QByteArray &line)
{
    const bool fresh = !m_helper;
    if (!ensureStarted())
        return {};
    m_helper->write(line + '\n');
    QDeadlineTimer deadline(fresh ? m_options.startTimeoutMs : m_options.requestTimeoutMs);
    for (;;) {
        m_pending += m_helper->readAllStandardOutput();
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            QByteArray answer = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (answer.endsWith('\r'))
                answer.chop(1);
            return answer.split(' ');
        }
        if (m_helper->state() != QProcess::Running) {
            giveUp(QStringLiteral("(Wine ended with code %1.)").arg(m_helper->exitCode()));
            return {};
        }
        if (deadline.hasExpired()) {
            giveUp(QStringLiteral("(Wine did not answer.)"));
            return {};
        }
        // Returns early when output arrives or the helper ends; both are looked at above.
        m_helper->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

std::optional<RegValue> WineGta2Registry::read(RegRoot root, const QString &keyPath, const QString &name)
{
    const QList<QByteArray> answer = request("read " + keyWords(root, keyPath, name));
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
    const QList<QByteArray> answer = request("write " + keyWords(root, keyPath, name) + ' '
                                             + QByteArray::number(quint32(value.type)) + ' ' + data.toHex());
    return answer.value(0) == "ok";
}

RegistryBackend::DeleteResult WineGta2Registry::remove(RegRoot root, const QString &keyPath, const QString &name)
{
    const QList<QByteArray> answer = request("delete " + keyWords(root, keyPath, name));
    if (answer.value(0) == "ok")
        return DeleteResult::Deleted;
    if (answer.value(0) == "nokey" || answer.isEmpty())
        return DeleteResult::KeyNotOpenable;
    return DeleteResult::ValueNotDeleted;
}
