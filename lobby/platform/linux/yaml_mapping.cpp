#include "yaml_mapping.h"

#include "platform/hex_digit.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The bytes without the blanks at their start and end.
QByteArrayView trimmedBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Whether nothing but blanks, and perhaps a comment after them, stands in the bytes.
bool isBlankOrComment(QByteArrayView text)
{
    const QByteArrayView rest = trimmedBlanks(text);
    return rest.isEmpty() || rest[0] == '#';
}

struct Quoted {
    QString text;
    qsizetype end = 0; // just past the closing quote
};

// The character an escape of a double-quoted scalar stands for (the letter after the backslash);
// nothing for one YAML does not have. \x, \u and \U are read by the caller.
std::optional<char32_t> escaped(char letter)
{
    switch (letter) {
    case '0': return U'\0';
    case 'a': return U'\a';
    case 'b': return U'\b';
    case 't':
    case '\t': return U'\t';
    case 'n': return U'\n';
    case 'v': return U'\v';
    case 'f': return U'\f';
    case 'r': return U'\r';
    case 'e': return U'\x1b';
    case ' ': return U' ';
    case '"': return U'"';
    case '/': return U'/';
    case '\\': return U'\\';
    case 'N': return U'\x85';
    case '_': return U'\xa0';
    case 'L': return U'\x2028';
    case 'P': return U'\x2029';
    default: return std::nullopt;
    }
}

// A quoted scalar starting at `text[0]` (its quote) and closed on the same line; nothing when it is
// not closed there or holds an escape YAML does not have.
std::optional<Quoted> readQuoted(QByteArrayView text)
{
    const char quote = text[0];
    QByteArray utf8;
    qsizetype i = 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == quote) {
            if (quote == '\'' && i + 1 < text.size() && text[i + 1] == '\'') {
                utf8 += '\'';
                i += 2;
                continue;
            }
            return Quoted{QString::fromUtf8(utf8), i + 1};
        }
        if (c != '\\' || quote == '\'') {
            utf8 += c;
            ++i;
            continue;
        }
        if (i + 1 >= text.size())
            return std::nullopt;
        const char letter = text[i + 1];
        i += 2;
        const int digits = letter == 'x' ? 2 : letter == 'u' ? 4 : letter == 'U' ? 8 : 0;
        char32_t code = 0;
        if (digits > 0) {
            if (text.size() - i < digits)
                return std::nullopt;
            for (int d = 0; d < digits; ++d) {
                const int value = hexDigit(text[i + d]);
                if (value < 0)
                    return std::nullopt;
                code = code * 16 + char32_t(value);
            }
            i += digits;
            if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return std::nullopt;
        } else if (const std::optional<char32_t> single = escaped(letter)) {
            code = *single;
        } else {
            return std::nullopt;
        }
        utf8 += QString::fromUcs4(&code, 1).toUtf8();
    }
    return std::nullopt;
}

// Whether the plain text is one of YAML's nulls.
bool isNull(QByteArrayView text)
{
    return text == "~" || text == "null" || text == "Null" || text == "NULL";
}

// A value that is not understood: a flow collection, a block scalar, an alias or a reserved indicator.
bool isUnderstoodStart(char c)
{
    return c != '[' && c != '{' && c != '|' && c != '>' && c != '*' && c != '%' && c != '@' && c != '`' && c != ']'
           && c != '}' && c != ',';
}

// The line's key (plain or quoted) and where its value starts, after the colon; nothing when the line
// is not "key:" or "key: value".
struct KeyPart {
    QString key;
    qsizetype valueStart = 0;
};

std::optional<KeyPart> readKey(QByteArrayView content)
{
    const char first = content[0];
    if (first == '"' || first == '\'') {
        const std::optional<Quoted> quoted = readQuoted(content);
        if (!quoted)
            return std::nullopt;
        qsizetype i = quoted->end;
        while (i < content.size() && isBlank(content[i]))
            ++i;
        if (i >= content.size() || content[i] != ':' || (i + 1 < content.size() && !isBlank(content[i + 1])))
            return std::nullopt;
        return KeyPart{quoted->text, i + 1};
    }
    // "- " starts a list item, "? " a complex key, ": " a value without key; & and ! name the key.
    const bool indicator = first == '-' || first == '?' || first == ':';
    if (!isUnderstoodStart(first) || first == '&' || first == '!' || (indicator && (content.size() == 1 || isBlank(content[1]))))
        return std::nullopt;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '#' && i > 0 && isBlank(content[i - 1]))
            return std::nullopt;
        if (c == ':' && (i + 1 == content.size() || isBlank(content[i + 1])))
            return KeyPart{QString::fromUtf8(trimmedBlanks(content.first(i))), i + 1};
    }
    return std::nullopt;
}

} // namespace

YamlMapping YamlMapping::read(QByteArrayView bytes)
{
    YamlMapping mapping;
    if (bytes.size() > kMaxBytes)
        return mapping;
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes = bytes.sliced(3);

    struct Open {
        qsizetype indent;
        QString key;
    };
    QList<Open> open;          // the mappings a line may belong to, outermost first
    qsizetype skipBelow = -1;  // lines indented deeper than this belong to what was skipped
    bool started = false;      // whether the document has begun
    qsizetype position = 0;
    while (position < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', position);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(position, end - position);
        position = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);

        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        if (isBlankOrComment(line.sliced(indent)))
            continue;
        if (skipBelow >= 0 && indent > skipBelow)
            continue;
        skipBelow = -1;
        if (line[indent] == '\t')
            break;
        const QByteArrayView content = line.sliced(indent);

        if (indent == 0 && (content == "---" || content.startsWith("--- ") || content.startsWith("---\t"))) {
            if (started)
                break;
            started = true;
            continue;
        }
        if (indent == 0 && content == "...")
            break;
        started = true;

        while (!open.isEmpty() && open.last().indent >= indent)
            open.removeLast();

        const std::optional<KeyPart> keyPart = readKey(content);
        if (!keyPart || keyPart->key.isEmpty()) {
            skipBelow = indent;
            continue;
        }
        QByteArrayView value = trimmedBlanks(content.sliced(keyPart->valueStart));
        // Anchors and tags name the value; the value itself follows them.
        while (!value.isEmpty() && (value[0] == '&' || value[0] == '!')) {
            qsizetype token = 0;
            while (token < value.size() && !isBlank(value[token]))
                ++token;
            value = trimmedBlanks(value.sliced(token));
        }

        if (value.isEmpty() || value[0] == '#') {
            if (open.size() + 1 >= kMaxDepth)
                skipBelow = indent;
            else
                open.append({indent, keyPart->key});
            continue;
        }
        // A scalar holds nothing below it: deeper lines would be its continuation, which is not read.
        skipBelow = indent;
        if (!isUnderstoodStart(value[0]))
            continue;
        QString text;
        if (value[0] == '"' || value[0] == '\'') {
            const std::optional<Quoted> quoted = readQuoted(value);
            if (!quoted || !isBlankOrComment(value.sliced(quoted->end)))
                continue;
            text = quoted->text;
        } else {
            qsizetype cut = value.size();
            for (qsizetype i = 1; i < value.size(); ++i) {
                if (value[i] == '#' && isBlank(value[i - 1])) {
                    cut = i;
                    break;
                }
            }
            const QByteArrayView plain = trimmedBlanks(value.first(cut));
            if (!isNull(plain))
                text = QString::fromUtf8(plain);
        }
        QStringList path;
        path.reserve(open.size() + 1);
        for (const Open &outer : std::as_const(open))
            path.append(outer.key);
        path.append(keyPart->key);
        mapping.set(path, text);
    }
    return mapping;
}

void YamlMapping::set(const QStringList &path, const QString &value)
{
    const auto found = m_index.constFind(path);
    if (found != m_index.constEnd()) {
        m_entries[*found].value = value;
        return;
    }
    m_index.insert(path, m_entries.size());
    m_entries.append({path, value});
}

std::optional<QString> YamlMapping::value(const QStringList &path) const
{
    const auto found = m_index.constFind(path);
    if (found == m_index.constEnd())
        return std::nullopt;
    return m_entries[*found].value;
}

QString YamlMapping::text(const QStringList &path) const
{
    return value(path).value_or(QString());
}
