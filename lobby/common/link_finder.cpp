#include "link_finder.h"

#include <array>

namespace {

struct Prefix {
    QLatin1String text;
    QLatin1String urlPrefix; // put in front of the text to make the address (for "www.")
};

const std::array<Prefix, 4> kPrefixes = {{
    {QLatin1String("https://"), QLatin1String("")},
    {QLatin1String("http://"), QLatin1String("")},
    {QLatin1String("irc://"), QLatin1String("")},
    {QLatin1String("www."), QLatin1String("http://")},
}};

bool endsLink(QChar c)
{
    const char16_t u = c.unicode();
    return c.isSpace() || u < 0x20 || u == 0x7F || u == u'<' || u == u'>' || u == u'"' || u == u'`'
        || c.category() == QChar::Other_Format;
}

// Punctuation that closes a sentence rather than an address.
bool isTrailingPunctuation(QChar c)
{
    return QStringView(u".,;:!?'*").contains(c);
}

// Drops what a writer puts after an address: full stops, commas, and a closing bracket that opens
// nowhere inside the address ("(see http://a.b/x)"). The brackets are counted once, so a long run of
// them costs no more than the address's length.
qsizetype trimmedLength(QStringView candidate)
{
    static constexpr QStringView openers = u"([{";
    static constexpr QStringView closers = u")]}";
    qsizetype opened[3] = {};
    qsizetype closed[3] = {};
    for (const QChar c : candidate) {
        if (const auto opener = openers.indexOf(c); opener >= 0)
            ++opened[opener];
        else if (const auto closer = closers.indexOf(c); closer >= 0)
            ++closed[closer];
    }
    qsizetype length = candidate.size();
    while (length > 0) {
        const QChar last = candidate.at(length - 1);
        if (isTrailingPunctuation(last)) {
            --length;
            continue;
        }
        const auto kind = closers.indexOf(last);
        if (kind >= 0 && opened[kind] < closed[kind]) {
            --closed[kind];
            --length;
            continue;
        }
        break;
    }
    return length;
}

} // namespace

bool LinkFinder::isOpenable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("irc");
}

QVector<ChatLink> LinkFinder::find(const QString &text)
{
    QVector<ChatLink> links;
    qsizetype i = 0;
    while (i < text.size()) {
        // An address starts at a word boundary: "xhttp://" is not one.
        if (i > 0 && (text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == QLatin1Char('.'))) {
            ++i;
            continue;
        }
        const Prefix *match = nullptr;
        for (const Prefix &prefix : kPrefixes) {
            if (QStringView(text).sliced(i).startsWith(prefix.text, Qt::CaseInsensitive)) {
                match = &prefix;
                break;
            }
        }
        if (!match) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !endsLink(text.at(end)))
            ++end;
        const QStringView candidate = QStringView(text).sliced(i, end - i);
        const qsizetype length = trimmedLength(candidate);
        if (length > match->text.size()) {
            const QUrl url(match->urlPrefix + candidate.first(length).toString(), QUrl::StrictMode);
            if (isOpenable(url)) {
                links.append({i, length, url});
                i += length;
                continue;
            }
        }
        i = end > i ? end : i + 1;
    }
    return links;
}
