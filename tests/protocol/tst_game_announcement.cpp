// Reading game announcements: the fixed head, the ".mmp" search, the "/"-split tail, the short form of
// old lobbies and the announcement that carries too many fields.
#include "common/country_table.h"
#include "common/lobby_error.h"
#include "protocol/game_announcement.h"

#include <QTest>

// Feeds announcement texts to GameAnnouncement::read() and compares each field of the result with
// a table row. The accepted texts, the ones that must throw and the version codes each have a data
// function that fills the table for the test of the same name. The expectations fix how damaged or
// odd input degrades: a missing field becomes a placeholder, an unknown code is tolerated, and
// only too many fields raise an error. The cases share one country table, which they only look
// things up in.
class GameAnnouncementTest : public QObject {
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void tooManyFields_data();
    void tooManyFields();
    void versionLabels_data();
    void versionLabels();

private:
    CountryTable m_countries;
};

// Counting characters from 0, the head holds the version code at 2, the country at 3 and 4 and the
// lock flag at 6. In "LB2SIRY" these are "2", "SI" and "Y". The map file follows the first blank,
// and the text after it is split at slashes into description, lobby version, Hamachi network and
// comment.
void GameAnnouncementTest::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("knownCountry");
    QTest::addColumn<QString>("locked");
    QTest::addColumn<QString>("mmp");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("lobbyVersion");
    QTest::addColumn<QString>("hamachi");
    QTest::addColumn<QString>("comment");

    const QString name39 = QStringLiteral("abcdefghijklmnopqrstuvwxyzabcdefghijklm"); // 39 characters, no ".mmp"
    QTest::newRow("full") << QStringLiteral("LB2SIRY xyz.mmpMy map/1.491/-/-/") << "10.5" << "SI" << true << "Y" << "xyz.mmp" << "My map"
                          << "1.491" << "-" << "-";
    QTest::newRow("all fields") << QStringLiteral("LB0DE-N a.mmpDesc/1.5/net/hi there/") << "9.6" << "DE" << true << "N" << "a.mmp"
                                << "Desc" << "1.5" << "net" << "hi there";
    // With no map part, lobby version falls back to 1.462. A text that has a map part but lacks
    // the version field gives "-" instead, as in "missing fields".
    QTest::newRow("short form") << QStringLiteral("LB0DE-N") << "9.6" << "DE" << true << "N" << "-" << "-" << "1.462" << "-" << "-";
    QTest::newRow("shorter still") << QStringLiteral("LB1") << "10.3" << "" << false << "N" << "-" << "-" << "1.462" << "-" << "-";
    QTest::newRow("bare LB") << QStringLiteral("LB") << "?" << "" << false << "N" << "-" << "-" << "1.462" << "-" << "-";
    // The search for the extension ignores case, but the name keeps the spelling it was sent with.
    QTest::newRow("upper-case MMP") << QStringLiteral("LB3PL-N big.MMPBig/1.491/-/-/") << "9.6F" << "PL" << true << "N" << "big.MMP"
                                    << "Big" << "1.491" << "-" << "-";
    // Without the extension in reach, the first 39 characters are taken as the file name and the
    // description starts right behind them.
    QTest::newRow("no .mmp in 39") << QStringLiteral("LB2SI-N ") + name39 + QStringLiteral("rest/1.491/-/-/") << "10.5" << "SI" << true << "N"
                                   << name39 << "rest" << "1.491" << "-" << "-";
    // 35 characters plus the four of ".mmp" make 39, so the extension just fits. One character
    // more would cut the name.
    QTest::newRow(".mmp at the last place searched") << QStringLiteral("LB2SI-N ") + name39.left(35) + QStringLiteral(".mmpD/1.491/-/-/") << "10.5"
                                                     << "SI" << true << "N" << name39.left(35) + QStringLiteral(".mmp") << "D" << "1.491" << "-" << "-";
    // Slashes are not escaped, so one inside the description moves every later field along by one:
    // "B" lands in the lobby version and "1.491" in the Hamachi network.
    QTest::newRow("slash in description") << QStringLiteral("LB2SI-N x.mmpA/B/1.491/-/-/") << "10.5" << "SI" << true << "N" << "x.mmp" << "A"
                                          << "B" << "1.491" << "-";
    QTest::newRow("empty fields") << QStringLiteral("LB2SI-N x.mmp////") << "10.5" << "SI" << true << "N" << "x.mmp" << "-" << "-" << "-" << "-";
    QTest::newRow("missing fields") << QStringLiteral("LB2SI-N x.mmpOnly") << "10.5" << "SI" << true << "N" << "x.mmp" << "Only" << "-" << "-" << "-";
    QTest::newRow("name cut by the end") << QStringLiteral("LB2SI-N xy") << "10.5" << "SI" << true << "N" << "xy" << "-" << "-" << "-" << "-";
    // Only the first four fields, "a" to "d", are used. The rest are accepted and ignored as long
    // as nothing follows the tenth slash.
    QTest::newRow("ten slashes") << QStringLiteral("LB2SI-N x.mmpa/b/c/d/e/f/g/h/i/j/") << "10.5" << "SI" << true << "N" << "x.mmp" << "a" << "b"
                                 << "c" << "d";
    QTest::newRow("version code 7") << QStringLiteral("LB7SI-N x.mmpD/1.491/-/-/") << "?" << "SI" << true << "N" << "x.mmp" << "D" << "1.491"
                                    << "-" << "-";
    // The code is kept as sent even when the table does not know it; only the index falls back to
    // 0.
    QTest::newRow("country not in table") << QStringLiteral("LB2QQ-Y x.mmpD/1.491/-/-/") << "10.5" << "QQ" << false << "Y" << "x.mmp" << "D"
                                          << "1.491" << "-" << "-";
    QTest::newRow("no country") << QStringLiteral("LB2--RN x.mmpD/1.491/-/-/") << "10.5" << "--" << false << "N" << "x.mmp" << "D" << "1.491"
                                << "-" << "-";
    // Only a capital "Y" means locked; any other character here reads as "N".
    QTest::newRow("lower-case y is not locked") << QStringLiteral("LB2SI-y x.mmpD/1.491/-/-/") << "10.5" << "SI" << true << "N" << "x.mmp" << "D"
                                                << "1.491" << "-" << "-";
    // The demo's four-letter code: everything reads three places late.
    QTest::newRow("demo code") << QStringLiteral("LBdemoSI-N x.mmpD/1.491/-/-/") << "?" << "em" << false << "N" << "x.mmp" << "D" << "1.491"
                               << "-" << "-";
    // With no blank to start after, the file name begins at the very start of the text and
    // swallows the head, while the fixed positions still read correctly.
    QTest::newRow("no blank") << QStringLiteral("LB2SI-Nx.mmpD/1/-/-/") << "10.5" << "SI" << true << "N" << "LB2SI-Nx.mmp" << "D" << "1" << "-" << "-";
    // Tags are passed through untouched, but the slash in "</i>" splits like any other, leaving
    // "<i>x<" as description and "i>" as lobby version.
    QTest::newRow("markup is data") << QStringLiteral("LB2SI-N <b>.mmp<i>x</i>/1.491/-/<a href=x>/") << "10.5" << "SI" << true << "N"
                                    << "<b>.mmp" << "<i>x<" << "i>" << "1.491" << "-";
}

void GameAnnouncementTest::read()
{
    QFETCH(QString, text);
    const GameAnnouncement game = GameAnnouncement::read(QStringLiteral("Sam"), text, m_countries);
    QCOMPARE(game.hostNick, QStringLiteral("Sam"));
    QTEST(game.versionLabel, "version");
    QTEST(game.countryCode, "country");
    QFETCH(bool, knownCountry);
    // Index 0 stands for an unknown country, so a known one must be at least 1 and lead back to
    // the same code.
    if (knownCountry) {
        QVERIFY(game.countryIndex >= 1);
        QCOMPARE(m_countries.code(game.countryIndex), game.countryCode);
    } else {
        QCOMPARE(game.countryIndex, 0);
    }
    QTEST(game.locked, "locked");
    QTEST(game.mmpFile, "mmp");
    QTEST(game.mapDescription, "description");
    QTEST(game.lobbyVersion, "lobbyVersion");
    QTEST(game.hamachiNetwork, "hamachi");
    QTEST(game.comment, "comment");
}

// The limit is ten slashes with nothing behind them. One character after the tenth, or an eleventh
// slash with only empty fields, already goes over it.
void GameAnnouncementTest::tooManyFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("text after the tenth slash") << QStringLiteral("LB2SI-N x.mmpa/b/c/d/e/f/g/h/i/j/k");
    QTest::newRow("eleven slashes") << QStringLiteral("LB2SI-N x.mmp") + QString(11, QLatin1Char('/'));
    QTest::newRow("a long run of slashes") << QStringLiteral("LB2SI-N x.mmp") + QString(400, QLatin1Char('/'));
}

void GameAnnouncementTest::tooManyFields()
{
    QFETCH(QString, text);
    // Passes only if a LobbyError is thrown; a shortened result or another kind of exception fails
    // the case.
    QVERIFY_THROWS_EXCEPTION(LobbyError, GameAnnouncement::read(QStringLiteral("Sam"), text, m_countries));
}

// "4" is the first code past the known ones, and the empty code is what a bare "LB" supplies; both
// must give "?" rather than fail.
void GameAnnouncementTest::versionLabels_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << "0" << "9.6";
    QTest::newRow("1") << "1" << "10.3";
    QTest::newRow("2") << "2" << "10.5";
    QTest::newRow("3") << "3" << "9.6F";
    QTest::newRow("4") << "4" << "?";
    QTest::newRow("empty") << "" << "?";
}

void GameAnnouncementTest::versionLabels()
{
    QFETCH(QString, code);
    QTEST(GameAnnouncement::versionLabelFor(code), "label");
}

QTEST_GUILESS_MAIN(GameAnnouncementTest)
#include "tst_game_announcement.moc"
