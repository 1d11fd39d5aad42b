#include "reg_file_format.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QtEndian>

namespace {

const QLatin1String kHeader5("Windows Registry Editor Version 5.00");
const QLatin1String kHeader4("REGEDIT4");
constexpr int kHexLineWidth = 76; // regedit's wrapping, so long binaries stay readable

struct Failure {
    QString text;
};

QString lineError(qsizetype line, const QString &text)
{
    return QStringLiteral("line ") + QString::number(line) + QStringLiteral(": ") + text;
}

// Text as it came: UTF-16 with its byte-order mark (regedit's own exports) or UTF-8.
std::optional<QString> decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        if (bytes.size() % 2 != 0)
            return std::nullopt;
        auto decoder = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes.mid(2));
        return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
    }
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    return decoder.hasError() ? std::nullopt : std::optional<QString>(text);
}

// A quoted string starting at `pos` (on the opening quote); moves `pos` past the closing quote.
QString parseQuoted(const QString &line, qsizetype &pos)
{
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line.at(pos);
        if (c == QLatin1Char('"')) {
            ++pos;
            return out;
        }
        if (c == QLatin1Char('\\') && pos + 1 < line.size()) {
            const QChar next = line.at(++pos);
            if (next == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (next == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else if (next == QLatin1Char('0'))
                out += QChar(0);
            else if (next == QLatin1Char('\\') || next == QLatin1Char('"'))
                out += next;
            else
                out += QLatin1Char('\\') + QString(next);
            continue;
        }
        out += c;
    }
    throw Failure{QStringLiteral("unterminated string")};
}

QByteArray parseHexList(QStringView list)
{
    QByteArray bytes;
    const auto items = list.split(QLatin1Char(','));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QStringView item = items.at(i).trimmed();
        if (item.isEmpty() && i == items.size() - 1 && i > 0)
            break; // a trailing comma
        if (item.isEmpty() && items.size() == 1)
            break; // "hex:" alone is an empty value
        bool ok = false;
        const uint byte = item.toUInt(&ok, 16);
        if (!ok || item.size() > 2 || byte > 0xFF)
            throw Failure{QStringLiteral("bad hex byte \"") + item.toString() + QLatin1Char('"')};
        bytes.append(char(byte));
    }
    return bytes;
}

QString fromUtf16(const QByteArray &bytes)
{
    if (bytes.size() % 2 != 0)
        throw Failure{QStringLiteral("odd number of bytes in a text value")};
    // A value's text has no byte-order mark: a U+FEFF it starts with is its own and stays.
    auto decoder = QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString dropTerminator(QString text)
{
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

RegValue typedHex(quint32 type, const QByteArray &bytes, bool unicode)
{
    const auto asText = [&] { return unicode ? fromUtf16(bytes) : QString::fromLatin1(bytes); };
    switch (static_cast<RegType>(type)) {
    case RegType::Sz:
    case RegType::ExpandSz:
    case RegType::MultiSz:
        return {static_cast<RegType>(type), dropTerminator(asText())};
    case RegType::Dword:
        if (bytes.size() != 4)
            throw Failure{QStringLiteral("a DWORD needs four bytes")};
        return {RegType::Dword, QVariant::fromValue(qFromLittleEndian<quint32>(bytes.constData()))};
    default:
        return {static_cast<RegType>(type), bytes};
    }
}

// The part after "=": nullopt for "-" (delete the value).
std::optional<RegValue> parseData(const QString &line, qsizetype pos, bool unicode)
{
    const QStringView rest = QStringView(line).mid(pos).trimmed();
    if (rest == QLatin1String("-"))
        return std::nullopt;
    if (rest.startsWith(QLatin1Char('"'))) {
        qsizetype p = pos;
        while (line.at(p) != QLatin1Char('"'))
            ++p;
        const QString text = parseQuoted(line, p);
        if (!QStringView(line).mid(p).trimmed().isEmpty())
            throw Failure{QStringLiteral("text after the closing quote")};
        return RegValue{RegType::Sz, text};
    }
    if (rest.startsWith(QLatin1String("str("), Qt::CaseInsensitive)) {
        // wine's export of expandable and other typed texts: str(2):"..."
        const qsizetype close = rest.indexOf(QLatin1String("):\""));
        bool ok = false;
        const quint32 type = close > 4 ? rest.mid(4, close - 4).toUInt(&ok, 16) : 0;
        if (!ok)
            throw Failure{QStringLiteral("bad value type")};
        qsizetype p = line.indexOf(QLatin1Char('"'), pos);
        const QString text = parseQuoted(line, p);
        if (!QStringView(line).mid(p).trimmed().isEmpty())
            throw Failure{QStringLiteral("text after the closing quote")};
        return RegValue{static_cast<RegType>(type), text};
    }
    if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QStringView digits = rest.mid(6).trimmed();
        bool ok = false;
        const quint32 number = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 8)
            throw Failure{QStringLiteral("bad dword \"") + digits.toString() + QLatin1Char('"')};
        return RegValue{RegType::Dword, QVariant::fromValue(number)};
    }
    if (rest.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive))
        return RegValue{RegType::Binary, parseHexList(rest.mid(4))};
    if (rest.startsWith(QLatin1String("hex("), Qt::CaseInsensitive)) {
        const qsizetype close = rest.indexOf(QLatin1String("):"));
        bool ok = false;
        const quint32 type = close > 4 ? rest.mid(4, close - 4).toUInt(&ok, 16) : 0;
        if (!ok)
            throw Failure{QStringLiteral("bad value type")};
        return typedHex(type, parseHexList(rest.mid(close + 2)), unicode);
    }
    throw Failure{QStringLiteral("unknown value data")};
}

// Joins lines that end with "\" (regedit wraps long hex lists that way).
QStringList logicalLines(const QString &text, QList<qsizetype> &firstLineNumbers)
{
    QStringList raw = text.split(QLatin1Char('\n'));
    if (raw.size() > 1 && raw.last().isEmpty())
        raw.removeLast(); // the last line's end opens no new line
    QStringList lines;
    QString pending;
    qsizetype pendingStart = 0;
    bool continuing = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QString line = raw.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (continuing)
            pending += QStringView(line).trimmed();
        else {
            pending = line;
            pendingStart = i + 1;
        }
        const QString trimmedEnd = QStringView(pending).trimmed().toString();
        continuing = !trimmedEnd.startsWith(QLatin1Char(';')) && trimmedEnd.endsWith(QLatin1Char('\\'))
                     && !trimmedEnd.startsWith(QLatin1Char('['));
        if (continuing) {
            pending = trimmedEnd.chopped(1);
            continue;
        }
        lines.append(pending);
        firstLineNumbers.append(pendingStart);
    }
    if (continuing)
        throw Failure{lineError(pendingStart, QStringLiteral("the file ends inside a continued line"))};
    return lines;
}

// Backslash and quote escaped as regedit does; line breaks as "\\n" and "\\r", which wine's reg reads and
// writes, so that a multi-line text stays one line of the file.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QChar(0))
            out += QStringLiteral("\\0");
        else
            out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// A text that no quoted line can carry (a NUL): written as hex(1) instead.
bool needsHex(const QString &text)
{
    return text.contains(QChar(0));
}

QByteArray utf16WithTerminator(const QString &text, int terminators)
{
    auto encoder = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    bytes.append(QByteArray(2 * terminators, '\0'));
    return bytes;
}

// "hex(2):25,00,..." wrapped like regedit, continuation lines indented by two blanks.
QString hexData(const QString &prefix, const QByteArray &bytes)
{
    QString out = prefix;
    qsizetype lineLength = out.size();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString item = QStringLiteral("%1").arg(uchar(bytes.at(i)), 2, 16, QLatin1Char('0'));
        const bool last = i == bytes.size() - 1;
        out += item;
        lineLength += 2;
        if (!last) {
            out += QLatin1Char(',');
            ++lineLength;
            if (lineLength >= kHexLineWidth) {
                out += QStringLiteral("\\\r\n  ");
                lineLength = 2;
            }
        }
    }
    return out;
}

QString valueLine(const RegistryHive::Value &value)
{
    const QString head = (value.name.isEmpty() ? QStringLiteral("@") : escaped(value.name)) + QLatin1Char('=');
    const RegValue &v = value.value;
    switch (v.type) {
    case RegType::Sz: {
        const QString text = v.data.toString();
        return needsHex(text) ? hexData(head + QStringLiteral("hex(1):"), utf16WithTerminator(text, 1)) : head + escaped(text);
    }
    case RegType::ExpandSz:
        return hexData(head + QStringLiteral("hex(2):"), utf16WithTerminator(v.data.toString(), 1));
    case RegType::MultiSz:
        return hexData(head + QStringLiteral("hex(7):"), utf16WithTerminator(v.data.toString(), 1));
    case RegType::Dword:
        return head + QStringLiteral("dword:") + QStringLiteral("%1").arg(v.data.toUInt(), 8, 16, QLatin1Char('0'));
    case RegType::Binary:
        return hexData(head + QStringLiteral("hex:"), v.data.toByteArray());
    default:
        return hexData(head + QStringLiteral("hex(") + QString::number(static_cast<quint32>(v.type), 16) + QStringLiteral("):"),
                       v.data.toByteArray());
    }
}

} // namespace

QString RegFileFormat::rootName(RegRoot root)
{
    return root == RegRoot::LocalMachine ? QStringLiteral("HKEY_LOCAL_MACHINE") : QStringLiteral("HKEY_CURRENT_USER");
}

std::optional<RegRoot> RegFileFormat::rootFromName(const QString &name)
{
    if (name.compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("HKCU"), Qt::CaseInsensitive) == 0)
        return RegRoot::CurrentUser;
    if (name.compare(QLatin1String("HKEY_LOCAL_MACHINE"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("HKLM"), Qt::CaseInsensitive) == 0)
        return RegRoot::LocalMachine;
    return std::nullopt;
}

RegFileFormat::ParseResult RegFileFormat::parse(const QByteArray &bytes)
{
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        return {std::nullopt, QStringLiteral("the file is not UTF-8 or UTF-16 text")};
    if (text->contains(QChar(0)))
        return {std::nullopt, QStringLiteral("the file holds NUL characters")};

    RegistryHive hive;
    qsizetype lineNumber = 0;
    try {
        QList<qsizetype> numbers;
        const QStringList lines = logicalLines(*text, numbers);
        bool headerSeen = false;
        bool unicode = true;
        std::optional<RegRoot> root;
        QString keyPath;
        bool keyDeleted = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            lineNumber = numbers.at(i);
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            if (!headerSeen) {
                if (line == kHeader5)
                    unicode = true;
                else if (line == kHeader4)
                    unicode = false;
                else
                    throw Failure{QStringLiteral("not a registry file (no \"") + kHeader5 + QStringLiteral("\" line)")};
                headerSeen = true;
                continue;
            }
            if (line.startsWith(QLatin1Char('['))) {
                if (!line.endsWith(QLatin1Char(']')))
                    throw Failure{QStringLiteral("a key line without \"]\"")};
                // A key name may end with blanks, and is written back so: only the root's name is trimmed.
                QString path = line.mid(1, line.size() - 2);
                keyDeleted = QStringView(path).trimmed().startsWith(QLatin1Char('-'));
                if (keyDeleted)
                    path.remove(0, path.indexOf(QLatin1Char('-')) + 1);
                const qsizetype slash = path.indexOf(QLatin1Char('\\'));
                root = rootFromName((slash < 0 ? path : path.left(slash)).trimmed());
                if (!root)
                    throw Failure{QStringLiteral("unknown root key \"") + path.left(slash) + QLatin1Char('"')};
                keyPath = RegistryHive::normalizedPath(slash < 0 ? QString() : path.mid(slash + 1));
                if (keyDeleted)
                    hive.removeKeyTree(*root, keyPath);
                else
                    hive.createKey(*root, keyPath);
                continue;
            }
            if (!root || keyDeleted)
                throw Failure{QStringLiteral("a value outside of a key")};
            QString name;
            qsizetype pos = 0;
            if (line.startsWith(QLatin1Char('@')))
                pos = 1;
            else if (line.startsWith(QLatin1Char('"')))
                name = parseQuoted(line, pos);
            else
                throw Failure{QStringLiteral("not a key, value or comment")};
            while (pos < line.size() && line.at(pos).isSpace())
                ++pos;
            if (pos >= line.size() || line.at(pos) != QLatin1Char('='))
                throw Failure{QStringLiteral("\"=\" missing after the value name")};
            const std::optional<RegValue> value = parseData(line, pos + 1, unicode);
            if (value)
                hive.set(*root, keyPath, name, *value);
            else
                hive.remove(*root, keyPath, name);
        }
        if (!headerSeen)
            return {std::nullopt, QStringLiteral("the file is empty")};
    } catch (const Failure &failure) {
        return {std::nullopt, failure.text.startsWith(QLatin1String("line ")) ? failure.text : lineError(lineNumber, failure.text)};
    }
    return {std::move(hive), QString()};
}

QByteArray RegFileFormat::serialize(const RegistryHive &hive)
{
    QString out = kHeader5 + QStringLiteral("\r\n\r\n");
    for (const RegistryHive::Key &key : hive.keys()) {
        out += QLatin1Char('[') + rootName(key.root) + (key.path.isEmpty() ? QString() : QLatin1Char('\\') + key.path)
               + QStringLiteral("]\r\n");
        for (const RegistryHive::Value &value : key.values)
            out += valueLine(value) + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}
