#include "wine_registry_text.h"

#include "platform/hex_digit.h"

#include <QHash>
#include <QtEndian>

#include <cstring>

namespace {

// One line of the file: without its line end ("\n" or "\r\n"); a zero byte ends it, as it ends the
// C string Wine reads the line into.
struct Line {
    QByteArrayView text;
    qsizetype start = 0; // offset of the line in the bytes
};

class Lines {
public:
    explicit Lines(QByteArrayView bytes, qsizetype from = 0) : m_bytes(bytes), m_position(from) {}

    bool next(Line &line)
    {
        if (m_position >= m_bytes.size())
            return false;
        const qsizetype start = m_position;
        qsizetype end = m_bytes.indexOf('\n', start);
        m_position = end < 0 ? m_bytes.size() : end + 1;
        if (end < 0)
            end = m_bytes.size();
        QByteArrayView text = m_bytes.sliced(start, end - start);
        if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
            text = text.first(zero);
        if (text.endsWith('\r'))
            text.chop(1);
        line = {text, start};
        return true;
    }
    // Where the next line starts.
    qsizetype position() const { return m_position; }

private:
    QByteArrayView m_bytes;
    qsizetype m_position;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArrayView skipSpace(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return text.sliced(i);
}

// A quoted text as Wine writes it, up to `endChar`: "\\", "\"" and "\]" stand for the character,
// \a \b \e \f \n \r \t \v for the control characters, \x with up to four hex digits and \ with up to
// three octal digits for a UTF-16 unit; other bytes are UTF-8. The count of bytes read including the
// end character, or nullopt when the end character is missing.
std::optional<qsizetype> readText(QByteArrayView text, char endChar, QString &out)
{
    out.clear();
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text[i] != endChar) {
        const char c = text[i];
        if (c != '\\') {
            if (static_cast<unsigned char>(c) < 0x80) {
                out += QLatin1Char(c);
                ++i;
                continue;
            }
            qsizetype run = i;
            while (run < size && static_cast<unsigned char>(text[run]) >= 0x80)
                ++run;
            out += QString::fromUtf8(text.sliced(i, run - i));
            i = run;
            continue;
        }
        ++i;
        if (i >= size)
            return std::nullopt;
        const char e = text[i];
        switch (e) {
        case 'a': out += QChar(u'\a'); ++i; continue;
        case 'b': out += QChar(u'\b'); ++i; continue;
        case 'e': out += QChar(char16_t(0x1b)); ++i; continue;
        case 'f': out += QChar(u'\f'); ++i; continue;
        case 'n': out += QChar(u'\n'); ++i; continue;
        case 'r': out += QChar(u'\r'); ++i; continue;
        case 't': out += QChar(u'\t'); ++i; continue;
        case 'v': out += QChar(u'\v'); ++i; continue;
        case 'x': {
            ++i;
            if (i >= size || hexDigit(text[i]) < 0) {
                out += QLatin1Char('x');
                continue;
            }
            char16_t unit = 0;
            for (int digits = 0; digits < 4 && i < size && hexDigit(text[i]) >= 0; ++digits, ++i)
                unit = char16_t(unit * 16 + hexDigit(text[i]));
            out += QChar(unit);
            continue;
        }
        default:
            break;
        }
        if (e >= '0' && e <= '7') {
            char16_t unit = 0;
            for (int digits = 0; digits < 3 && i < size && text[i] >= '0' && text[i] <= '7'; ++digits, ++i)
                unit = char16_t(unit * 8 + (text[i] - '0'));
            out += QChar(unit);
            continue;
        }
        // Any other escaped character stands for itself (this is how "\\", "\"" and "\]" read).
        if (static_cast<unsigned char>(e) >= 0x80)
            continue; // the UTF-8 run it starts is read as usual
        out += QLatin1Char(e);
        ++i;
    }
    if (i >= size)
        return std::nullopt;
    return i + 1;
}

QString textUpToZero(const QString &text)
{
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    return zero < 0 ? text : text.first(zero);
}

// Hex bytes ("00,1f,a0"); `rest` is what follows them on the line. False on a byte over 0xff.
bool readHexBytes(QByteArrayView text, QByteArray &out, QByteArrayView &rest)
{
    qsizetype i = 0;
    while (i < text.size() && hexDigit(text[i]) >= 0) {
        unsigned value = 0;
        while (i < text.size() && hexDigit(text[i]) >= 0) {
            value = value * 16 + unsigned(hexDigit(text[i]));
            if (value > 0xff)
                return false;
            ++i;
        }
        out += char(value);
        while (i < text.size() && isSpace(text[i]))
            ++i;
        if (i < text.size() && text[i] == ',')
            ++i;
        while (i < text.size() && isSpace(text[i]))
            ++i;
    }
    rest = text.sliced(i);
    return true;
}

// The value of one value line (and the lines a hex value continues on). `line` starts after the "=".
std::optional<RegValue> readData(QByteArrayView line, Lines &lines)
{
    struct Form {
        QByteArrayView prefix;
        RegType type;
        bool text;
    };
    static const Form forms[] = {
        {"\"", RegType::Sz, true},
        {"str:\"", RegType::Sz, true},
        {"str(2):\"", RegType::ExpandSz, true},
        {"str(7):\"", RegType::MultiSz, true},
        {"hex:", RegType::Binary, false},
        {"dword:", RegType::Dword, false},
    };
    for (const Form &form : forms) {
        if (!line.startsWith(form.prefix))
            continue;
        const QByteArrayView rest = line.sliced(form.prefix.size());
        if (form.text) {
            QString text;
            if (!readText(rest, '"', text))
                return std::nullopt;
            return RegValue{form.type, textUpToZero(text)};
        }
        if (form.type == RegType::Dword) {
            quint32 number = 0;
            qsizetype i = 0;
            for (; i < rest.size() && hexDigit(rest[i]) >= 0; ++i) {
                if (i == 8)
                    return std::nullopt;
                number = number * 16 + quint32(hexDigit(rest[i]));
            }
            if (i == 0 || !skipSpace(rest.sliced(i)).isEmpty())
                return std::nullopt;
            return RegValue{RegType::Dword, QVariant::fromValue(number)};
        }
        break; // hex: read below
    }
    RegType type = RegType::Binary;
    QByteArrayView hex;
    if (line.startsWith("hex:")) {
        hex = line.sliced(4);
    } else if (line.startsWith("hex(")) {
        quint32 number = 0;
        qsizetype i = 4;
        for (; i < line.size() && hexDigit(line[i]) >= 0; ++i) {
            if (i == 12)
                return std::nullopt;
            number = number * 16 + quint32(hexDigit(line[i]));
        }
        if (i == 4 || !line.sliced(i).startsWith("):"))
            return std::nullopt;
        type = static_cast<RegType>(number);
        hex = line.sliced(i + 2);
    } else {
        return std::nullopt;
    }
    QByteArray bytes;
    for (;;) {
        QByteArrayView rest;
        if (!readHexBytes(skipSpace(hex), bytes, rest))
            return std::nullopt;
        rest = skipSpace(rest);
        if (rest.isEmpty())
            break;
        // A backslash at the end of the line continues the bytes on the next one.
        Line next;
        if (rest != "\\" || !lines.next(next))
            return std::nullopt;
        hex = next.text;
    }
    return WineRegistryText::fromStored(type, bytes);
}


// Each header line of the file after its first: `name` is the text after "[" (up to the line end, a
// zero byte or "\r\n"), `lineStart` where the line starts and `next` where the line after it starts.
template <typename Visit>
void forEachHeader(QByteArrayView file, Visit &&visit)
{
    const char *data = file.data();
    const qsizetype size = file.size();
    const void *firstEnd = size > 0 ? std::memchr(data, '\n', size_t(size)) : nullptr;
    qsizetype position = firstEnd ? static_cast<const char *>(firstEnd) - data + 1 : size;
    while (position < size) {
        const void *newline = std::memchr(data + position, '\n', size_t(size - position));
        const qsizetype end = newline ? static_cast<const char *>(newline) - data : size;
        const qsizetype next = newline ? end + 1 : size;
        qsizetype i = position;
        while (i < end && isSpace(data[i]))
            ++i;
        if (i < end && data[i] == '[') {
            QByteArrayView name(data + i + 1, end - i - 1);
            if (const qsizetype zero = name.indexOf('\0'); zero >= 0)
                name = name.first(zero);
            if (name.endsWith('\r'))
                name.chop(1);
            if (!visit(name, position, next))
                return;
        }
        position = next;
    }
}

char upperAscii(char16_t c)
{
    return char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

enum class Match { No, Yes, Below, Unsure };

// A header's key name (its bytes after "[") against a key path, without decoding the name: Wine
// writes plain ASCII names with "\\" for each backslash, and those compare byte by byte. Unsure for
// a name with other escapes or other characters, which only a full reading can compare.
Match compareHeader(QByteArrayView name, QStringView path)
{
    qsizetype r = 0;
    qsizetype p = 0;
    for (;;) {
        if (r >= name.size())
            return Match::Unsure; // no "]": a full reading tells whether it is a header at all
        const char c = name[r];
        if (c == ']')
            return p == path.size() ? Match::Yes : Match::No;
        if (static_cast<unsigned char>(c) >= 0x80)
            return Match::Unsure;
        char16_t decoded = char16_t(c);
        if (c == '\\') {
            if (r + 1 >= name.size() || name[r + 1] != '\\')
                return Match::Unsure;
            ++r;
        }
        ++r;
        if (p == path.size())
            return decoded == u'\\' ? Match::Below : Match::No;
        const char16_t wanted = path[p++].unicode();
        if (wanted >= 0x80)
            return Match::Unsure;
        if (upperAscii(decoded) != upperAscii(wanted))
            return Match::No;
    }
}

// The same by reading the name in full; nullopt when it is no header.
std::optional<Match> compareHeaderRead(QByteArrayView name, QStringView path)
{
    QString decoded;
    if (!readText(name, ']', decoded))
        return std::nullopt;
    if (decoded.compare(path, Qt::CaseInsensitive) == 0)
        return Match::Yes;
    if (decoded.size() > path.size() && decoded.at(path.size()) == QLatin1Char('\\')
        && QStringView(decoded).first(path.size()).compare(path, Qt::CaseInsensitive) == 0)
        return Match::Below;
    return Match::No;
}

} // namespace

bool WineRegistryText::isRegistryFile(QByteArrayView file)
{
    Lines lines(file);
    Line first;
    return lines.next(first) && first.text.startsWith("WINE REGISTRY Version 2");
}

QString WineRegistryText::arch(QByteArrayView file)
{
    if (!isRegistryFile(file))
        return {};
    Lines lines(file);
    Line line;
    lines.next(line);
    while (lines.next(line)) {
        const QByteArrayView text = skipSpace(line.text);
        if (text.startsWith('['))
            break;
        if (text.startsWith("#arch="))
            return QString::fromLatin1(text.sliced(6).trimmed());
    }
    return {};
}

QList<WineRegistryText::Section> WineRegistryText::sections(QByteArrayView file)
{
    QList<Section> found;
    if (!isRegistryFile(file))
        return found;
    bool open = false;
    QString path;
    forEachHeader(file, [&](QByteArrayView name, qsizetype lineStart, qsizetype next) {
        if (open)
            found.last().end = lineStart;
        // A header that cannot be read leaves its lines to no key.
        open = readText(name, ']', path).has_value();
        if (open)
            found.append({path, next, file.size()});
        return true;
    });
    return found;
}

QList<WineRegistryText::Section> WineRegistryText::sectionsOf(QByteArrayView file, QStringView path)
{
    QList<Section> found;
    if (!isRegistryFile(file))
        return found;
    bool open = false;
    forEachHeader(file, [&](QByteArrayView name, qsizetype lineStart, qsizetype next) {
        if (open)
            found.last().end = lineStart;
        Match match = compareHeader(name, path);
        if (match == Match::Unsure)
            match = compareHeaderRead(name, path).value_or(Match::No);
        open = match == Match::Yes;
        if (open)
            found.append({path.toString(), next, file.size()});
        return true;
    });
    return found;
}

bool WineRegistryText::hasKeyBelow(QByteArrayView file, QStringView path)
{
    if (!isRegistryFile(file))
        return false;
    bool below = false;
    forEachHeader(file, [&](QByteArrayView name, qsizetype, qsizetype) {
        Match match = compareHeader(name, path);
        if (match == Match::Unsure || match == Match::Below)
            match = compareHeaderRead(name, path).value_or(Match::No);
        below = match != Match::No;
        return !below;
    });
    return below;
}

QList<WineRegistryText::NamedValue> WineRegistryText::values(QByteArrayView lines)
{
    QList<NamedValue> found;
    QHash<QString, qsizetype> byName;
    Lines cursor(lines);
    Line line;
    QString name;
    while (cursor.next(line)) {
        QByteArrayView text = skipSpace(line.text);
        if (text.startsWith('@')) {
            name.clear();
            text = text.sliced(1);
        } else if (text.startsWith('"')) {
            const auto used = readText(text.sliced(1), '"', name);
            if (!used)
                continue;
            text = text.sliced(1 + *used);
        } else {
            continue;
        }
        text = skipSpace(text);
        if (!text.startsWith('='))
            continue;
        const auto value = readData(skipSpace(text.sliced(1)), cursor);
        if (!value)
            continue;
        const QString key = name.toCaseFolded();
        if (const auto earlier = byName.constFind(key); earlier != byName.constEnd()) {
            found[*earlier] = {name, *value};
        } else {
            byName.insert(key, found.size());
            found.append({name, *value});
        }
    }
    return found;
}

std::optional<RegValue> WineRegistryText::value(QByteArrayView lines, QStringView name)
{
    for (const NamedValue &entry : values(lines)) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return std::nullopt;
}

RegValue WineRegistryText::fromStored(RegType type, const QByteArray &bytes)
{
    switch (type) {
    case RegType::Sz:
    case RegType::ExpandSz:
    case RegType::MultiSz: {
        QString text;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t c = char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8);
            if (c == 0)
                break;
            text += QChar(c);
        }
        return {type, text};
    }
    case RegType::Dword:
        if (bytes.size() == 4)
            return {type, QVariant::fromValue(qFromLittleEndian<quint32>(bytes.constData()))};
        return {RegType::Binary, bytes};
    default:
        return {type, bytes};
    }
}
