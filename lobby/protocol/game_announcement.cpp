#include "game_announcement.h"

#include "common/country_table.h"
#include "common/lobby_error.h"
#include "lobby_version.h"

#include <QStringList>

namespace {

const QString kNone = QStringLiteral("-");

QString orNone(const QString &text)
{
    return text.isEmpty() ? kNone : text;
}

// Old lobbies look only this far for the end of the map file name.
constexpr int kMmpSearch = 36;
// The tail has room for ten fields; more is a broken announcement.
constexpr int kTailFields = 10;

} // namespace

QString GameAnnouncement::versionLabelFor(const QString &code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("9.6");
    if (code == QLatin1String("1"))
        return QStringLiteral("10.3");
    if (code == QLatin1String("2"))
        return QStringLiteral("10.5");
    if (code == QLatin1String("3"))
        return QStringLiteral("9.6F");
    return QStringLiteral("?");
}

GameAnnouncement GameAnnouncement::read(const QString &hostNick, const QString &text, const CountryTable &countries)
{
    GameAnnouncement game;
    game.hostNick = hostNick;
    // Positions 3 to 7 read as empty where a short text ends.
    game.versionLabel = versionLabelFor(text.mid(2, 1));
    game.countryCode = text.mid(3, 2);
    game.countryIndex = std::max(0, countries.rowForCode(game.countryCode, 1));
    game.locked = text.mid(6, 1) == QLatin1String("Y") ? QStringLiteral("Y") : QStringLiteral("N");

    if (text.size() < 8) {
        // The short form of old lobbies.
        game.mapDescription = kNone;
        game.mmpFile = kNone;
        game.lobbyVersion = LobbyVersion::unversioned();
        game.hamachiNetwork = kNone;
        game.comment = kNone;
        return game;
    }

    // The file name starts after the first blank from position 3 on (at the very start when there is none).
    const qsizetype blank = text.indexOf(QLatin1Char(' '), 2);
    const qsizetype start = blank < 0 ? 0 : blank + 1;
    int k = 0;
    while (k < kMmpSearch && text.mid(start + k, 4).compare(QLatin1String(".mmp"), Qt::CaseInsensitive) != 0)
        ++k;
    if (k == kMmpSearch)
        k = kMmpSearch - 1;
    const qsizetype nameLength = k + 4;
    game.mmpFile = orNone(text.mid(start, nameLength));

    // Map descriptions may hold "/": every "/" splits, so later fields then read one field late.
    const QStringView tail = QStringView(text).mid(std::min(start + nameLength, text.size()));
    QStringList fields;
    qsizetype from = 0;
    for (int field = 0; field < kTailFields; ++field) {
        const qsizetype slash = tail.indexOf(QLatin1Char('/'), from);
        if (slash < 0) {
            fields << tail.mid(from).toString();
            from = tail.size();
            break;
        }
        fields << tail.mid(from, slash - from).toString();
        from = slash + 1;
    }
    if (from < tail.size())
        throw LobbyError(QStringLiteral("Game announcement from ") + hostNick + QStringLiteral(" has too many fields"));
    const auto field = [&fields](int n) { return n < fields.size() ? orNone(fields.at(n)) : kNone; };
    game.mapDescription = field(0);
    game.lobbyVersion = field(1);
    game.hamachiNetwork = field(2);
    game.comment = field(3);
    return game;
}
