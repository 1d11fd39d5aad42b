// The games list model: rows keyed by the host's nick, in-place updates, rename and removal, and
// sorting as text with the order toggling on every header click.
#include "common/country_table.h"
#include "protocol/game_announcement.h"
#include "protocol/games_list.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds an announcement in which only host, country code and map vary, so a test can change just
// the cell it sorts or checks. countryIndex keeps its default unless the caller sets it.
GameAnnouncement game(const QString &host, const QString &code = QStringLiteral("SI"), const QString &map = QStringLiteral("Map"))
{
    GameAnnouncement g;
    g.hostNick = host;
    g.versionLabel = QStringLiteral("10.5");
    g.countryCode = code;
    g.locked = QStringLiteral("N");
    g.mmpFile = QStringLiteral("x.mmp");
    g.mapDescription = map;
    g.lobbyVersion = QStringLiteral("1.491");
    g.hamachiNetwork = QStringLiteral("-");
    g.comment = QStringLiteral("-");
    return g;
}

} // namespace

// Every test gets an empty list of its own, watched by Qt's model tester. The tests change the
// list through its public calls and read the rows back in their current order, so they check the
// stored data, the sort and the nick lookup together.
class GamesListTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_list = std::make_unique<GamesList>(m_countries);
        // Checks the model's signals and indexes on every change and reports a broken model
        // contract as a failure of the running test, even where the test has no comparison of its
        // own.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_list.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup()
    {
        // The tester refers to the list, so it has to go first.
        m_tester.reset();
        m_list.reset();
    }

    void upsertAddsOnceThenUpdates()
    {
        GameAnnouncement first = game(QStringLiteral("Sam"));
        first.countryIndex = m_countries.rowForCode(QStringLiteral("SI"), 1);
        // True means a row was added; false, as for the second announcement, means an existing row
        // was updated. The ping is passed separately because it is not part of the announcement.
        QVERIFY(m_list->upsertGame(first, QStringLiteral("-")));
        GameAnnouncement second = game(QStringLiteral("Sam"), QStringLiteral("QQ"), QStringLiteral("Other"));
        QVERIFY(!m_list->upsertGame(second, QStringLiteral("35")));
        QCOMPARE(m_list->count(), 1);
        const GameEntry &row = m_list->at(0);
        QCOMPARE(row.mapDescription, QStringLiteral("Other"));
        QCOMPARE(row.ping, QStringLiteral("35"));
        // A code outside the table: row 0's text and the unknown flag.
        QCOMPARE(row.country, QStringLiteral("Somewhere - ??"));
        QCOMPARE(row.flagPicture, 1);
        // Nicks differing in case are different hosts.
        QVERIFY(m_list->upsertGame(game(QStringLiteral("sam")), QStringLiteral("-")));
        QCOMPARE(m_list->count(), 2);
    }

    void removeAndRename()
    {
        for (const char *nick : {"Ann", "Bob", "Cid"})
            m_list->upsertGame(game(QLatin1String(nick)), QStringLiteral("-"));
        m_list->resort();
        // Removing or renaming a nick that is not listed changes nothing: the count stays at 3.
        m_list->removeGame(QStringLiteral("Nobody"));
        m_list->renameGame(QStringLiteral("Nobody"), QStringLiteral("X"));
        QCOMPARE(m_list->count(), 3);
        m_list->removeGame(QStringLiteral("Bob"));
        QCOMPARE(hosts(), (QStringList{u"Ann"_s, u"Cid"_s}));
        m_list->renameGame(QStringLiteral("Ann"), QStringLiteral("Zed"));
        // The lookup has to follow the rename: the old nick gives -1, and the next announcement
        // from Zed must update the renamed row instead of adding one.
        QCOMPARE(m_list->rowOf(QStringLiteral("Ann")), -1);
        QVERIFY(!m_list->upsertGame(game(QStringLiteral("Zed"), QStringLiteral("SI"), QStringLiteral("New")), QStringLiteral("-")));
        m_list->resort();
        QCOMPARE(hosts(), (QStringList{u"Cid"_s, u"Zed"_s}));
        QCOMPARE(m_list->at(m_list->rowOf(QStringLiteral("Zed"))).mapDescription, QStringLiteral("New"));
        // A rename onto a listed nick drops the stale row: one row per nick.
        m_list->renameGame(QStringLiteral("Cid"), QStringLiteral("Zed"));
        QCOMPARE(hosts(), (QStringList{u"Zed"_s}));
        m_list->clearGames();
        QCOMPARE(m_list->count(), 0);
    }

    void sorting_data()
    {
        QTest::addColumn<QStringList>("pings");
        QTest::addColumn<QList<int>>("clicks"); // header clicks (1-based columns)
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::addColumn<QStringList>("expected"); // pings in row order

        // Pings compare as text, character by character, so ascending order is "-", "100", "20",
        // "9".
        const QStringList pings = {u"20"_s, u"100"_s, u"-"_s, u"9"_s};
        // Column 4 of the header is key 3. The list starts ascending and the first click already
        // flips it to descending.
        QTest::newRow("ping, one click from ascending") << pings << QList<int>{4} << 3 << Qt::DescendingOrder << QStringList{u"9"_s, u"20"_s, u"100"_s, u"-"_s};
        QTest::newRow("ping, two clicks") << pings << QList<int>{4, 4} << 3 << Qt::AscendingOrder << QStringList{u"-"_s, u"100"_s, u"20"_s, u"9"_s};
        // Changing the column does not reset the order: ascending becomes descending on column 1,
        // then ascending again on column 4.
        QTest::newRow("toggles across columns") << pings << QList<int>{1, 4} << 3 << Qt::AscendingOrder << QStringList{u"-"_s, u"100"_s, u"20"_s, u"9"_s};
        // A column that does not exist sorts by key 0, the host, and still flips the order.
        // Descending by nick gives Dan, Cid, bob, Ann, hence the pings 9, -, 100, 20. The
        // lower-case bob falls between Ann and Cid, so nicks sort without regard to case.
        QTest::newRow("out of range column") << pings << QList<int>{12} << 0 << Qt::DescendingOrder << QStringList{u"9"_s, u"-"_s, u"100"_s, u"20"_s};
    }

    void sorting()
    {
        QFETCH(QStringList, pings);
        QFETCH(QList<int>, clicks);
        const QStringList nicks = {u"Ann"_s, u"bob"_s, u"Cid"_s, u"Dan"_s};
        // Pings pair with nicks by index, so a row may not have more than four pings.
        for (int i = 0; i < pings.size(); ++i)
            m_list->upsertGame(game(nicks.at(i)), pings.at(i));
        // Attached after the rows are added, so it counts only what the clicks emit: one signal
        // each, the out of range click included.
        QSignalSpy arrows(m_list.get(), &GamesList::sortChanged);
        for (int column : std::as_const(clicks))
            m_list->onHeaderClicked(column);
        QTEST(m_list->sortKey(), "key");
        QTEST(m_list->sortOrder(), "order");
        QTEST(column(3), "expected");
        QCOMPARE(arrows.size(), clicks.size());
    }

    void resortKeepsColumnAndOrderAndPlacesChangedRow()
    {
        const QStringList nicks = {u"Ann"_s, u"Bob"_s, u"Cid"_s, u"Dan"_s, u"Eve"_s};
        const QStringList maps = {u"d"_s, u"b"_s, u"e"_s, u"a"_s, u"c"_s};
        for (int i = 0; i < nicks.size(); ++i)
            m_list->upsertGame(game(nicks.at(i), QStringLiteral("SI"), maps.at(i)), QStringLiteral("-"));
        // setSort takes the key counted from 0, unlike onHeaderClicked. Key 5 is the map
        // description.
        m_list->setSort(5, Qt::DescendingOrder);
        QCOMPARE(column(5), (QStringList{u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s}));
        // Two changes before one resort: Dan's map goes from a to f and moves from last to first,
        // while the new row bb has to land between c and b.
        m_list->upsertGame(game(QStringLiteral("Dan"), QStringLiteral("SI"), QStringLiteral("f")), QStringLiteral("-"));
        m_list->upsertGame(game(QStringLiteral("Fay"), QStringLiteral("SI"), QStringLiteral("bb")), QStringLiteral("-"));
        m_list->resort();
        QCOMPARE(m_list->sortKey(), 5);
        QCOMPARE(m_list->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(column(5), (QStringList{u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"bb"_s, u"b"_s}));
        // One changed row moves alone, up and down.
        m_list->upsertGame(game(QStringLiteral("Ann"), QStringLiteral("SI"), QStringLiteral("a")), QStringLiteral("-"));
        m_list->resort();
        QCOMPARE(column(5), (QStringList{u"f"_s, u"e"_s, u"c"_s, u"bb"_s, u"b"_s, u"a"_s}));
        m_list->upsertGame(game(QStringLiteral("Ann"), QStringLiteral("SI"), QStringLiteral("g")), QStringLiteral("-"));
        m_list->resort();
        QCOMPARE(column(5), (QStringList{u"g"_s, u"f"_s, u"e"_s, u"c"_s, u"bb"_s, u"b"_s}));
        // After all the moves, looking up each host must still lead to the row it really occupies;
        // a stale lookup would send later updates to the wrong game.
        for (int row = 0; row < m_list->count(); ++row)
            QCOMPARE(m_list->rowOf(m_list->at(row).host), row);
    }

    void modelShowsCellsAndHeaders()
    {
        // Markup in a nick or comment must come back from the display role exactly as received;
        // the model neither escapes nor strips it.
        GameAnnouncement g = game(QStringLiteral("<b>Sam</b>"));
        g.comment = QStringLiteral("<i>hi</i>");
        m_list->upsertGame(g, QStringLiteral("12"));
        QCOMPARE(m_list->columnCount(), 10);
        QCOMPARE(m_list->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Ping"));
        QCOMPARE(m_list->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("LB version"));
        QCOMPARE(m_list->data(m_list->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("<b>Sam</b>"));
        QCOMPARE(m_list->data(m_list->index(0, 8), Qt::DisplayRole).toString(), QStringLiteral("<i>hi</i>"));
        // game() sets a country code but no countryIndex. The picture number is 1, the same as for
        // the unknown code in upsertAddsOnceThenUpdates.
        QCOMPARE(m_list->data(m_list->index(0, 0), GamesList::FlagPictureRole).toInt(), 1);
    }

private:
    QStringList hosts() const { return column(0); }
    // Reads the cells straight from the entries in row order, so an expected list checks the sort
    // as well as the content.
    QStringList column(int column) const
    {
        QStringList cells;
        for (int row = 0; row < m_list->count(); ++row)
            cells << m_list->at(row).cell(column);
        return cells;
    }

    // Shared by all tests and declared before the list, which is built from it, so it also
    // outlives the list.
    CountryTable m_countries;
    std::unique_ptr<GamesList> m_list;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

QTEST_GUILESS_MAIN(GamesListTest)
#include "tst_games_list.moc"
