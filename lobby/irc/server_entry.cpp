/*
 * Reads one server entry into a ServerEntry and makes fingerprints readable. parse() cuts the text
 * at the first blank: readAddress() takes the part before it, then option words are eaten from the
 * front of the rest until one is not an option, and what remains is the description. Both steps
 * write into the same entry, so a later "+PORT" word replaces a port given with the address. A bad
 * part does not stop the parse; `problem` keeps the first fault found.
 */
#include "server_entry.h"

#include "platform/hex_digit.h"

#include <QStringList>

namespace {

// A port number as the entry writes it; none for anything but 1..65535 in plain digits.
std::optional<quint16> portNumber(QStringView text)
{
    // Five digits at most keep the value below 100000, so toUInt() cannot overflow; the digit
    // check also keeps out signs. Leading zeros pass: "00080" is port 80.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const uint port = text.toUInt();
    if (port == 0 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// "AB:CD:…" (or the same without colons, in either case) as 32 bytes; empty when it is not that.
QByteArray fingerprintBytes(QString text)
{
    text.remove(QLatin1Char(':'));
    if (text.size() != 64)
        return {};
    // fromHex() skips characters that are not hex digits, so a typing error would yield a shorter
    // digest instead of a refusal. The range test comes before the cast, which would otherwise cut
    // U+0141 down to 0x41, an "A".
    for (const QChar c : text) {
        if (c.unicode() > 0x7F || hexDigit(char(c.unicode())) < 0)
            return {};
    }
    return QByteArray::fromHex(text.toLatin1());
}

// Splits "host", "host:port", "host:+port", "host:+" and "[v6]:port" into `entry`.
void readAddress(const QString &address, ServerEntry &entry)
{
    QString portPart;
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QLatin1Char(']'));
        if (close < 0) {
            entry.problem = QStringLiteral("the address \"%1\" lacks its closing \"]\"").arg(address);
            return;
        }
        // "[::1]:6697" has its bracket at 4: the host is the three characters "::1", and ":6697"
        // is left for the port.
        entry.host = address.mid(1, close - 1);
        const QString after = address.mid(close + 1);
        if (after.isEmpty())
            return;
        if (!after.startsWith(QLatin1Char(':'))) {
            entry.problem = QStringLiteral("\"%1\" does not follow the address \"%2\"").arg(after, address);
            return;
        }
        portPart = after.mid(1);
    } else if (address.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = address.indexOf(QLatin1Char(':'));
        entry.host = address.left(colon);
        portPart = address.mid(colon + 1);
    } else {
        // No colon, or an IPv6 address without brackets, which can carry no port.
        entry.host = address;
        return;
    }
    // "host:+" ends here with TLS set and no port. "host:" has no plus, so its empty port part
    // reaches portNumber() and becomes a problem.
    if (portPart.startsWith(QLatin1Char('+'))) {
        entry.tls = true;
        portPart.remove(0, 1);
        if (portPart.isEmpty())
            return;
    }
    entry.port = portNumber(portPart);
    if (!entry.port)
        entry.problem = QStringLiteral("\"%1\" is not a port number").arg(portPart);
}

} // namespace

ServerEntry ServerEntry::parse(const QString &text)
{
    ServerEntry entry;
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    readAddress(blank < 0 ? trimmed : trimmed.left(blank), entry);
    if (entry.host.isEmpty() && entry.problem.isEmpty())
        entry.problem = QStringLiteral("it names no server");

    QString rest = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(QLatin1Char(' '));
        const QString word = end < 0 ? rest : rest.left(end);
        // A plus word is an option only with a valid port behind it: "+6697" sets TLS and the
        // port, while "+fun" starts the description.
        const std::optional<quint16> tlsPort = word.startsWith(QLatin1Char('+')) ? portNumber(QStringView(word).mid(1)) : std::nullopt;
        if (tlsPort) {
            entry.tls = true;
            entry.port = tlsPort;
        } else if (word.startsWith(QLatin1String("sha256="), Qt::CaseInsensitive)) {
            entry.trustedSha256 = fingerprintBytes(word.mid(7));
            if (entry.trustedSha256.isEmpty() && entry.problem.isEmpty())
                entry.problem = QStringLiteral("\"%1\" is not a SHA-256 fingerprint (32 pairs of hex digits)").arg(word.mid(7));
        } else if (word.compare(QLatin1String("sasl-without-tls"), Qt::CaseInsensitive) == 0) {
            entry.saslWithoutTls = true;
        } else {
            break;
        }
        // Trimming drops repeated blanks, so `word` is never empty, and each pass removes one
        // word, so the loop ends.
        rest = end < 0 ? QString() : rest.mid(end + 1).trimmed();
    }
    entry.description = rest;
    return entry;
}

// Works on the written text without parsing it. Splitting keeps the empty parts between repeated
// blanks, so joining restores the same spacing.
QString ServerEntry::shownText(const QString &entry)
{
    QStringList words = entry.split(QLatin1Char(' '));
    for (QString &word : words) {
        // "sha256=" and two pairs, the ellipsis, the last pair: shorter than that stays as written.
        if (word.startsWith(QLatin1String("sha256="), Qt::CaseInsensitive) && word.size() > 16)
            word = word.left(12) + QChar(0x2026) + word.right(2);
    }
    return words.join(QLatin1Char(' '));
}

QString fingerprintText(const QByteArray &sha256)
{
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}
