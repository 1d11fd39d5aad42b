// The player list: membership and its nick index, the country from WHO replies and notices, status
// cells, the header count and sorting as text.
#include "common/country_table.h"
#include "common/flag_images.h"
#include "irc/roster.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>

// Drives a fresh roster through its public calls and compares rows, cells and signals with the
// expected ones. Two table tests write their changes as short text operations, which the test body
// parses into calls. Adding appends a row, and renaming or changing a cell leaves the row where it
// is; the order is restored by a resort, a set sort or a header click. Helpers then check that the
// nick index agrees with the row positions and that neighbouring rows are in order, while Qt's
// model tester watches the signals.
class RosterTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void membership_data();
    void membership();
    void countryFromWho_data();
    void countryFromWho();
    void countryNotice_data();
    void countryNotice();
    void statusCell();
    void clearResetsHeader();
    void sorting_data();
    void sorting();
    void resortKeepsColumnAndOrder();
    void resortPlacesChangedRows_data();
    void resortPlacesChangedRows();
    void randomChangesStaySorted();
    void sortKeepsPersistentRows();
    void setSortClampsKey();
    void modelCells();
    void largeListKeepsIndex();

private:
    QStringList nicks() const;
    void checkIndex() const;
    void checkSorted() const;

    // Also read by the data functions, which Qt Test runs before init(), when there is no roster
    // yet. Declared before the roster built from it, so it is destroyed after it.
    CountryTable m_countries;
    std::unique_ptr<Roster> m_roster;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

// Runs before every data row, so no row sees members or a sort order left by another. The flag
// count covers the whole country table, so a test that wants missing flags must lower it. The
// tester reports broken model rules as failures of the running test.
void RosterTest::init()
{
    m_roster = std::make_unique<Roster>(m_countries);
    m_roster->setFlagPictureCount(m_countries.count());
    m_tester = std::make_unique<QAbstractItemModelTester>(m_roster.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

// The tester goes first because it watches the roster through a plain pointer.
void RosterTest::cleanup()
{
    m_tester.reset();
    m_roster.reset();
}

// The nicks in row order, read from the entries and not through the model's cells.
QStringList RosterTest::nicks() const
{
    QStringList list;
    for (int row = 0; row < m_roster->count(); ++row)
        list << m_roster->at(row).nick;
    return list;
}

// Every row's nick must lead back to that same row. This also catches a nick listed twice, since
// the index can give only one row for it. A failing QCOMPARE leaves only this helper, and the
// calling test runs on.
void RosterTest::checkIndex() const
{
    for (int row = 0; row < m_roster->count(); ++row)
        QCOMPARE(m_roster->rowOf(m_roster->at(row).nick), row);
}

// Operations: "+nick" add, "-nick" remove, "old>new" rename; the header is updated after each.
// Neighbouring rows are in the sort order: cells as text, case ignored.
void RosterTest::checkSorted() const
{
    // The sort key doubles as the column number whose cells are compared.
    const int key = m_roster->sortKey();
    const bool descending = m_roster->sortOrder() == Qt::DescendingOrder;
    for (int row = 1; row < m_roster->count(); ++row) {
        const QString before = m_roster->data(m_roster->index(row - 1, key), Qt::DisplayRole).toString();
        const QString after = m_roster->data(m_roster->index(row, key), Qt::DisplayRole).toString();
        // Equal cells pass in both directions, so this checks the order but not how ties are
        // placed. Descending, "b" before "A" passes because "b" is compared with "a".
        const int order = before.toCaseFolded().compare(after.toCaseFolded());
        QVERIFY2(descending ? order >= 0 : order <= 0, qPrintable(QStringLiteral("row %1: %2 / %3").arg(row).arg(before, after)));
    }
}

// The second column lists the nicks left at the end, in row order; its size also gives the
// expected header count.
void RosterTest::membership_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("add in order") << QStringList{QStringLiteral("+Alice"), QStringLiteral("+Bob")} << QStringList{QStringLiteral("Alice"), QStringLiteral("Bob")};
    QTest::newRow("second add is no row") << QStringList{QStringLiteral("+Alice"), QStringLiteral("+Alice")} << QStringList{QStringLiteral("Alice")};
    // Nicks are matched exactly, so two spellings that differ only in case are two members.
    QTest::newRow("case makes another row") << QStringList{QStringLiteral("+Alice"), QStringLiteral("+alice")} << QStringList{QStringLiteral("Alice"), QStringLiteral("alice")};
    QTest::newRow("empty nick is no member") << QStringList{QStringLiteral("+")} << QStringList{};
    QTest::newRow("remove from the middle") << QStringList{QStringLiteral("+A"), QStringLiteral("+B"), QStringLiteral("+C"), QStringLiteral("+D"), QStringLiteral("-B")}
                                            << QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("D")};
    QTest::newRow("remove first and last") << QStringList{QStringLiteral("+A"), QStringLiteral("+B"), QStringLiteral("+C"), QStringLiteral("-A"), QStringLiteral("-C")}
                                           << QStringList{QStringLiteral("B")};
    QTest::newRow("remove a stranger") << QStringList{QStringLiteral("+A"), QStringLiteral("-Z")} << QStringList{QStringLiteral("A")};
    QTest::newRow("remove matches case") << QStringList{QStringLiteral("+A"), QStringLiteral("-a")} << QStringList{QStringLiteral("A")};
    // A returning nick is appended and does not get its old row back: A leaves row 0 and comes
    // back behind B.
    QTest::newRow("re-add after remove") << QStringList{QStringLiteral("+A"), QStringLiteral("+B"), QStringLiteral("-A"), QStringLiteral("+A")}
                                         << QStringList{QStringLiteral("B"), QStringLiteral("A")};
    // Z stays in row 0 ahead of B, since a rename alone does not sort.
    QTest::newRow("rename keeps the row") << QStringList{QStringLiteral("+A"), QStringLiteral("+B"), QStringLiteral("A>Z")} << QStringList{QStringLiteral("Z"), QStringLiteral("B")};
    QTest::newRow("rename of a stranger") << QStringList{QStringLiteral("+A"), QStringLiteral("X>Y")} << QStringList{QStringLiteral("A")};
    // The listed A gives way and the renamed row stays: C in row 2 becomes A, the old row 0 goes,
    // and B, A remain. Had the old row survived, the result would be A, B.
    QTest::newRow("rename onto a listed nick keeps one") << QStringList{QStringLiteral("+A"), QStringLiteral("+B"), QStringLiteral("+C"), QStringLiteral("C>A")}
                                                         << QStringList{QStringLiteral("B"), QStringLiteral("A")};
    QTest::newRow("rename to nothing is refused") << QStringList{QStringLiteral("+A"), QStringLiteral("A>")} << QStringList{QStringLiteral("A")};
    // The index must drop the old name and take the new one, or "-B" would find nobody and A would
    // still count as listed.
    QTest::newRow("renamed nick can be removed") << QStringList{QStringLiteral("+A"), QStringLiteral("A>B"), QStringLiteral("-B"), QStringLiteral("+A")}
                                                 << QStringList{QStringLiteral("A")};
}

void RosterTest::membership()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    // The first character chooses add or remove, and anything else is read as a rename split at
    // ">". A lone "+" adds an empty nick and "A>" renames to one; both must be turned down.
    for (const QString &operation : std::as_const(operations)) {
        if (operation.startsWith(QLatin1Char('+')))
            m_roster->addPlayer(operation.mid(1));
        else if (operation.startsWith(QLatin1Char('-')))
            m_roster->removePlayer(operation.mid(1));
        else
            m_roster->renamePlayer(operation.section(QLatin1Char('>'), 0, 0), operation.section(QLatin1Char('>'), 1));
        m_roster->updateHeader();
    }
    QCOMPARE(nicks(), rows);
    checkIndex();
    QCOMPARE(m_roster->header(), QStringLiteral("Names (%1)").arg(rows.size()));
    // The header text is also the title of the nick column, so the count shows up there.
    QCOMPARE(m_roster->headerData(Roster::NickColumn, Qt::Horizontal, Qt::DisplayRole).toString(), m_roster->header());
    for (const QString &nick : std::as_const(rows)) {
        const RosterEntry *entry = m_roster->entry(nick);
        QVERIFY(entry);
        QCOMPARE(entry->nick, nick);
    }
}

void RosterTest::countryFromWho_data()
{
    QTest::addColumn<QString>("before");     // country code set by an earlier reply, or empty
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("flagCount");
    QTest::addColumn<QString>("countryCode");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("flag");

    // Picture numbers are one above the table row: 0 means no picture and 1 is the one for an
    // unknown country. A country in row 10 thus has picture 11.
    const int all = m_countries.count();
    const int slovenia = m_countries.rowForCode(QStringLiteral("SI"), 1);
    const int bahamas = m_countries.rowForCode(QStringLiteral("BS"), 1);
    QTest::newRow("known code") << QString() << QStringLiteral("SI") << all << QStringLiteral("SI") << QStringLiteral("Slovenia - SI") << slovenia + 1;
    QTest::newRow("first of a doubled code") << QString() << QStringLiteral("BS") << all << QStringLiteral("BS") << m_countries.text(bahamas) << bahamas + 1;
    // The count is one short of the picture needed: for row 10, picture 11 with only 10 loaded.
    // The code is still written to the cell, but tooltip and picture fall back to unknown.
    QTest::newRow("flag of the country not loaded") << QString() << QStringLiteral("SI") << slovenia << QStringLiteral("SI") << QStringLiteral("Unknown") << 1;
    // The smallest count that is enough: picture 11 with 11 loaded.
    QTest::newRow("last loaded flag") << QString() << QStringLiteral("SI") << slovenia + 1 << QStringLiteral("SI") << QStringLiteral("Slovenia - SI") << slovenia + 1;
    QTest::newRow("unknown code keeps the cell") << QString() << QStringLiteral("ZZ") << all << QStringLiteral("-") << QStringLiteral("Unknown") << 1;
    // The cell keeps the DE from the earlier reply, while tooltip and picture change to unknown.
    QTest::newRow("unknown code after a known one") << QStringLiteral("DE") << QStringLiteral("ZZ") << all << QStringLiteral("DE") << QStringLiteral("Unknown") << 1;
    QTest::newRow("placeholder row is no country") << QString() << QStringLiteral("??") << all << QStringLiteral("-") << QStringLiteral("Unknown") << 1;
    QTest::newRow("codes match exactly") << QString() << QStringLiteral("si") << all << QStringLiteral("-") << QStringLiteral("Unknown") << 1;
    QTest::newRow("no code at all") << QString() << QString() << all << QStringLiteral("-") << QStringLiteral("Unknown") << 1;
}

void RosterTest::countryFromWho()
{
    QFETCH(QString, before);
    QFETCH(QString, code);
    QFETCH(int, flagCount);
    QFETCH(QString, countryCode);
    QFETCH(QString, tooltip);
    QFETCH(int, flag);

    const QString nick = QStringLiteral("Alice");
    // Op takes row 0, so that Alice sits in row 1 and an update sent to the first row by mistake
    // would show.
    m_roster->addPlayer(QStringLiteral("Op"));
    m_roster->addPlayer(nick);
    // The earlier reply is handled while all pictures count as loaded; the row's own flag count
    // applies only to the reply under test.
    if (!before.isEmpty())
        m_roster->setCountryFromWho(nick, before);
    m_roster->setFlagPictureCount(flagCount);
    // Created after the setup, so it counts only the signals of the call below. One is expected
    // even when the code is unknown.
    QSignalSpy changed(m_roster.get(), &QAbstractItemModel::dataChanged);
    m_roster->setCountryFromWho(nick, code);

    const RosterEntry *entry = m_roster->entry(nick);
    QCOMPARE(entry->countryCode, countryCode);
    QCOMPARE(entry->countryTooltip, tooltip);
    QCOMPARE(entry->flagPicture, flag);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
    // The other member is untouched: no picture means "not known as a lobby user".
    QCOMPARE(m_roster->entry(QStringLiteral("Op"))->flagPicture, 0);
    QCOMPARE(m_roster->entry(QStringLiteral("Op"))->countryCode, QStringLiteral("-"));

    // A reply about somebody who is not listed must not add a member.
    m_roster->setCountryFromWho(QStringLiteral("Stranger"), code);
    QCOMPARE(m_roster->count(), 2);
}

// The country notice sets the cell whatever the code, and the flag without asking how many loaded.
void RosterTest::countryNotice_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("flag");

    const int germany = m_countries.rowForCode(QStringLiteral("DE"), 1);
    QTest::newRow("known") << QStringLiteral("DE") << QStringLiteral("Germany - DE") << germany + 1;
    QTest::newRow("unknown") << QStringLiteral("Q1") << QStringLiteral("Unknown") << 1;
}

void RosterTest::countryNotice()
{
    QFETCH(QString, code);
    QFETCH(QString, tooltip);
    QFETCH(int, flag);
    m_roster->addPlayer(QStringLiteral("Alice"));
    // With a single picture loaded a WHO reply would fall back to picture 1. The notice must still
    // set the country's own number.
    m_roster->setFlagPictureCount(1);
    m_roster->setCountry(QStringLiteral("Alice"), code);
    const RosterEntry *entry = m_roster->entry(QStringLiteral("Alice"));
    QCOMPARE(entry->countryCode, code);
    QCOMPARE(entry->countryTooltip, tooltip);
    QCOMPARE(entry->flagPicture, flag);
    m_roster->setCountry(QStringLiteral("Stranger"), code);
    QCOMPARE(m_roster->count(), 1);
}

// Only the change to a listed player may signal, and it must name exactly the status cell. The
// call for the stranger is there to prove that it stays silent.
void RosterTest::statusCell()
{
    m_roster->addPlayer(QStringLiteral("Alice"));
    QSignalSpy changed(m_roster.get(), &QAbstractItemModel::dataChanged);
    m_roster->setStatus(QStringLiteral("Alice"), QStringLiteral("hosting"));
    m_roster->setStatus(QStringLiteral("Stranger"), QStringLiteral("away"));
    QCOMPARE(m_roster->data(m_roster->index(0, Roster::StatusColumn), Qt::DisplayRole).toString(), QStringLiteral("hosting"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>(), m_roster->index(0, Roster::StatusColumn));
}

void RosterTest::clearResetsHeader()
{
    m_roster->addPlayer(QStringLiteral("Alice"));
    m_roster->addPlayer(QStringLiteral("Bob"));
    m_roster->updateHeader();
    // Watches from after updateHeader(), so the one signal counted comes from clearPlayers(),
    // which renews the header without a further call.
    QSignalSpy header(m_roster.get(), &Roster::headerChanged);
    m_roster->clearPlayers();
    QCOMPARE(m_roster->rowCount(), 0);
    QCOMPARE(m_roster->header(), QStringLiteral("Names (0)"));
    QCOMPARE(header.count(), 1);
    QCOMPARE(m_roster->rowOf(QStringLiteral("Alice")), -1);
    // The nick must come back as a new row 0, which fails if the index still remembers it from
    // before the clearing.
    m_roster->addPlayer(QStringLiteral("Alice"));
    QCOMPARE(m_roster->rowOf(QStringLiteral("Alice")), 0);
}

// Clicks on 1-based columns, starting from the first column ascending.
void RosterTest::sorting_data()
{
    // Column n on the header is sort key n - 1. Each click turns the order round whichever column
    // it hits, so the number of clicks alone decides the direction.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one click on names: descending") << QList<int>{1} << 0 << int(Qt::DescendingOrder)
                                                    << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("100")};
    // Digits compare as text, so "100" comes before "20" and "20" before "3". A stands before b
    // because case is ignored.
    QTest::newRow("two clicks: ascending as text") << QList<int>{1, 1} << 0 << int(Qt::AscendingOrder)
                                                   << QStringList{QStringLiteral("100"), QStringLiteral("20"), QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("b")};
    // By country this is UK, si, DE, BE, AT. The lower-case "si" falls between UK and DE only
    // because case is ignored; by plain character values it would come first.
    QTest::newRow("another column still toggles") << QList<int>{2} << 1 << int(Qt::DescendingOrder)
                                                  << QStringList{QStringLiteral("3"), QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("b"), QStringLiteral("20")};
    // The first click turns to descending on status, the second back to ascending on country: AT,
    // BE, DE, si, UK.
    QTest::newRow("status then country") << QList<int>{3, 2} << 1 << int(Qt::AscendingOrder)
                                         << QStringList{QStringLiteral("20"), QStringLiteral("b"), QStringLiteral("100"), QStringLiteral("A"), QStringLiteral("3")};
    // 20 and 100 both have "-" and stay in the order they were added, so a descending sort is not
    // simply an ascending one read backwards.
    QTest::newRow("status descending, ties keep order") << QList<int>{3} << 2 << int(Qt::DescendingOrder)
                                                        << QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("100")};
}

void RosterTest::sorting()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, key);
    QFETCH(int, order);
    QFETCH(QStringList, rows);

    // nick, country, status
    const QList<QStringList> members = {
        {QStringLiteral("20"), QStringLiteral("AT"), QStringLiteral("-")},
        {QStringLiteral("100"), QStringLiteral("DE"), QStringLiteral("-")},
        {QStringLiteral("A"), QStringLiteral("si"), QStringLiteral("hosting")},
        {QStringLiteral("3"), QStringLiteral("UK"), QStringLiteral("away")},
        {QStringLiteral("b"), QStringLiteral("BE"), QStringLiteral("GTA2")},
    };
    // The member must be added first, since country and status are ignored for a nick that is not
    // listed.
    for (const QStringList &member : members) {
        m_roster->addPlayer(member.at(0));
        m_roster->setCountry(member.at(0), member.at(1));
        m_roster->setStatus(member.at(0), member.at(2));
    }
    QSignalSpy sortSignal(m_roster.get(), &Roster::sortChanged);
    for (int column : std::as_const(clicks))
        m_roster->onHeaderClicked(column);
    QCOMPARE(m_roster->sortKey(), key);
    QCOMPARE(int(m_roster->sortOrder()), order);
    QCOMPARE(nicks(), rows);
    checkIndex();
    // Every click signals once, and the last signal carries the final key as its first argument.
    QCOMPARE(sortSignal.count(), clicks.size());
    QCOMPARE(sortSignal.constLast().at(0).toInt(), key);
}

void RosterTest::resortKeepsColumnAndOrder()
{
    for (const QString &nick : {QStringLiteral("m"), QStringLiteral("z"), QStringLiteral("a")})
        m_roster->addPlayer(nick);
    m_roster->onHeaderClicked(1); // names, descending
    // After the click the rows are z, m, a, and q is appended behind them. The resort must move it
    // between z and m without turning the order round.
    m_roster->addPlayer(QStringLiteral("q"));
    m_roster->resort();
    QCOMPARE(m_roster->sortKey(), 0);
    QCOMPARE(m_roster->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(nicks(), (QStringList{QStringLiteral("z"), QStringLiteral("q"), QStringLiteral("m"), QStringLiteral("a")}));
    // A second resort on a sorted list must change nothing, above all not toggle the direction as
    // a click does.
    m_roster->resort();
    QCOMPARE(m_roster->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(nicks().constFirst(), QStringLiteral("z"));
}

// After a sort, members join, leave, change nick, country or status; the next resort puts every row in
// its place. Members: alpha DE -, bravo SI away, charlie AT GTA2, delta UK hosting.
void RosterTest::resortPlacesChangedRows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");

    // Splits at spaces, so one literal stands for a whole list; no operation or nick in this table
    // may contain a space.
    const auto list = [](const char *names) { return QString::fromLatin1(names).split(QLatin1Char(' ')); };
    QTest::newRow("join") << 0 << false << list("+beta") << list("alpha beta bravo charlie delta");
    QTest::newRow("join, descending") << 0 << true << list("+beta") << list("delta charlie bravo beta alpha");
    QTest::newRow("join at the front, case ignored") << 0 << false << list("+Aaron") << list("Aaron alpha bravo charlie delta");
    QTest::newRow("leave and join") << 0 << false << list("-bravo +aaron") << list("aaron alpha charlie delta");
    QTest::newRow("rename") << 0 << false << list("alpha>zulu") << list("bravo charlie delta zulu");
    // The old charlie gives way to the renamed row, so three members remain.
    QTest::newRow("rename onto a listed nick") << 0 << false << list("alpha>charlie") << list("bravo charlie delta");
    // The countries are then AT for charlie, BE for delta, DE for alpha and SI for bravo.
    QTest::newRow("country change by country") << 1 << false << list("cc:delta=BE") << list("charlie delta alpha bravo");
    // The changed cell is not in the sort column, so no row may move.
    QTest::newRow("country change by name stays") << 0 << false << list("cc:alpha=ZZ") << list("alpha bravo charlie delta");
    QTest::newRow("status change by status") << 2 << false << list("st:alpha=zz") << list("bravo charlie delta alpha");
    // delta was first with "hosting" and now ties with alpha on "-". It is expected behind alpha,
    // whereas a stable sort of the whole list would have kept it in front.
    QTest::newRow("status change, descending") << 2 << true << list("st:delta=-") << list("charlie bravo alpha delta");
    QStringList many;
    QStringList sorted = list("alpha bravo charlie delta");
    // Joins run from n39 down to n00, against the sort order, while the expected list is built
    // upwards and follows delta. Padding to two digits makes text order equal number order:
    // without it "n10" would come before "n9".
    for (int i = 39; i >= 0; --i) {
        many << QStringLiteral("+n%1").arg(i, 2, 10, QLatin1Char('0'));
        sorted << QStringLiteral("n%1").arg(39 - i, 2, 10, QLatin1Char('0'));
    }
    QTest::newRow("more joins than are moved one by one") << 0 << false << many << sorted;
}

void RosterTest::resortPlacesChangedRows()
{
    QFETCH(int, key);
    QFETCH(bool, descending);
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);

    // Added out of order on purpose, so that the sort below has work to do before the operations
    // start.
    const QList<QStringList> members = {
        {QStringLiteral("delta"), QStringLiteral("UK"), QStringLiteral("hosting")},
        {QStringLiteral("alpha"), QStringLiteral("DE"), QStringLiteral("-")},
        {QStringLiteral("charlie"), QStringLiteral("AT"), QStringLiteral("GTA2")},
        {QStringLiteral("bravo"), QStringLiteral("SI"), QStringLiteral("away")},
    };
    for (const QStringList &member : members) {
        m_roster->addPlayer(member.at(0));
        m_roster->setCountry(member.at(0), member.at(1));
        m_roster->setStatus(member.at(0), member.at(2));
    }
    m_roster->setSort(key, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (const QString &operation : std::as_const(operations)) {
        // "cc:delta=BE" gives "delta=BE" after the colon, then the target "delta" and the value
        // "BE". For the other operations these two are not used.
        const QString target = operation.section(QLatin1Char(':'), 1).section(QLatin1Char('='), 0, 0);
        const QString value = operation.section(QLatin1Char('='), 1);
        if (operation.startsWith(QLatin1Char('+')))
            m_roster->addPlayer(operation.mid(1));
        else if (operation.startsWith(QLatin1Char('-')))
            m_roster->removePlayer(operation.mid(1));
        else if (operation.startsWith(QLatin1String("cc:")))
            m_roster->setCountry(target, value);
        else if (operation.startsWith(QLatin1String("st:")))
            m_roster->setStatus(target, value);
        else
            m_roster->renamePlayer(operation.section(QLatin1Char('>'), 0, 0), operation.section(QLatin1Char('>'), 1));
    }
    // One resort for all operations together, so several changed rows have to find their places in
    // a single pass.
    m_roster->resort();
    QCOMPARE(nicks(), rows);
    checkIndex();
}

// Any mix of changes between resorts ends sorted, with the index exact and no member lost or doubled.
void RosterTest::randomChangesStaySorted()
{
    // The fixed seed makes a failure repeat on the same standard library. The distribution's
    // results are not laid down by the C++ standard, so another library may run other steps.
    std::mt19937 random(20491);
    // Gives 0 to n - 1, so n must be at least 1.
    const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    const QStringList codes = {QStringLiteral("SI"), QStringLiteral("DE"), QStringLiteral("at"), QStringLiteral("-"), QStringLiteral("ZZ")};
    const QStringList statuses = {QStringLiteral("-"), QStringLiteral("away"), QStringLiteral("GTA2"), QStringLiteral("in game"), QStringLiteral("hosting")};
    // Only 240 nicks are possible, 120 numbers in two spellings. Operations therefore often hit
    // listed members, and nicks that differ only in case meet.
    const auto someNick = [&pick]() -> QString { return (pick(2) ? QStringLiteral("Nick") : QStringLiteral("nick")) + QString::number(pick(120)); };
    // A plain set that goes through the same joins, leaves and renames and says at the end who
    // must be listed.
    QSet<QString> members;
    for (int step = 0; step < 3000; ++step) {
        const int roll = pick(100);
        const QString nick = someNick();
        // Out of 100 rolls about 30 add, 15 remove, 10 rename, 15 set a country, 15 set a status,
        // 12 resort and 3 click a header.
        if (roll < 30) {
            m_roster->addPlayer(nick);
            members.insert(nick);
        } else if (roll < 45) {
            m_roster->removePlayer(nick);
            members.remove(nick);
        } else if (roll < 55) {
            const QString renamed = someNick();
            // Follows the roster's rules: renaming a stranger changes nothing, and renaming onto a
            // listed nick leaves one member, since the set takes the new name only once.
            if (members.contains(nick) && renamed != nick) {
                members.remove(nick);
                members.insert(renamed);
            }
            m_roster->renamePlayer(nick, renamed);
        } else if (roll < 70) {
            m_roster->setCountry(nick, codes.at(pick(codes.size())));
        } else if (roll < 85) {
            m_roster->setStatus(nick, statuses.at(pick(statuses.size())));
        } else if (roll < 97) {
            m_roster->resort();
            checkSorted();
        } else {
            // pick(3) gives 0 to 2, and the header columns count from 1.
            m_roster->onHeaderClicked(1 + pick(3));
            checkSorted();
        }
        // A failed check returns only from its helper, so the loop has to stop itself or it would
        // go on for the remaining steps.
        if (QTest::currentTestFailed())
            return;
    }
    checkIndex();
    const QStringList listed = nicks();
    // The sizes are compared first because turning the list into a set would hide a nick listed
    // twice.
    QCOMPARE(listed.size(), members.size());
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()), members);
}

void RosterTest::sortKeepsPersistentRows()
{
    for (const QString &nick : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")})
        m_roster->addPlayer(nick);
    // Points at the status cell of c in row 0. The resort by name gives a, b, c, so the index must
    // follow to row 2 and keep its column.
    const QPersistentModelIndex c = m_roster->index(0, Roster::StatusColumn);
    m_roster->resort();
    QCOMPARE(c.row(), 2);
    QCOMPARE(c.column(), int(Roster::StatusColumn));
    QCOMPARE(m_roster->data(m_roster->index(c.row(), 0), Qt::DisplayRole).toString(), QStringLiteral("c"));
}

void RosterTest::setSortClampsKey()
{
    m_roster->addPlayer(QStringLiteral("b"));
    m_roster->addPlayer(QStringLiteral("a"));
    // The columns are 0 to 2. A key outside them becomes 0, and the rows are still sorted by it.
    m_roster->setSort(7, Qt::AscendingOrder);
    QCOMPARE(m_roster->sortKey(), 0);
    QCOMPARE(nicks(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The standard model call must set the same key and order as setSort(), so that a view using
    // it stays in step.
    m_roster->sort(1, Qt::DescendingOrder);
    QCOMPARE(m_roster->sortKey(), 1);
    QCOMPARE(m_roster->sortOrder(), Qt::DescendingOrder);
}

void RosterTest::modelCells()
{
    QTemporaryDir emptyFlags;
    FlagImages flags;
    QStringList codes;
    // Starts at 1 because row 0 is the placeholder and no country.
    for (int row = 1; row < m_countries.count(); ++row)
        codes << m_countries.code(row);
    flags.load(emptyFlags.path(), codes);
    m_roster->setFlagImages(&flags);

    m_roster->addPlayer(QStringLiteral("Alice"));
    m_roster->addPlayer(QStringLiteral("Plain"));
    m_roster->setCountryFromWho(QStringLiteral("Alice"), QStringLiteral("SI"));
    const auto cell = [this](int row, int column, int role) { return m_roster->data(m_roster->index(row, column), role); };

    QCOMPARE(m_roster->columnCount(), 3);
    QCOMPARE(m_roster->headerData(Roster::CountryColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("CC"));
    QCOMPARE(m_roster->headerData(Roster::StatusColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Status"));
    QCOMPARE(cell(0, Roster::NickColumn, Qt::DisplayRole).toString(), QStringLiteral("Alice"));
    QCOMPARE(cell(0, Roster::CountryColumn, Qt::DisplayRole).toString(), QStringLiteral("SI"));
    QCOMPARE(cell(0, Roster::CountryColumn, Qt::ToolTipRole).toString(), QStringLiteral("Slovenia - SI"));
    QCOMPARE(cell(0, Roster::StatusColumn, Qt::DisplayRole).toString(), QStringLiteral("-"));
    QCOMPARE(cell(0, Roster::NickColumn, Roster::HiddenRole).toString(), QStringLiteral("-"));
    QCOMPARE(cell(0, Roster::NickColumn, Roster::FlagPictureRole).toInt(), m_countries.rowForCode(QStringLiteral("SI"), 1) + 1);
    // The folder is empty, yet the icon must not be null: Alice gets a picture even when no flag
    // file was found.
    QVERIFY(!cell(0, Roster::NickColumn, Qt::DecorationRole).value<QIcon>().isNull());
    // A plain IRC user has no picture and no tooltip.
    QVERIFY(!cell(1, Roster::NickColumn, Qt::DecorationRole).isValid());
    QVERIFY(!cell(1, Roster::CountryColumn, Qt::ToolTipRole).isValid());
    // Only rows 0 and 1 exist. A cell beyond them gives an empty value and must not read past the
    // members.
    QVERIFY(!cell(5, Roster::NickColumn, Qt::DisplayRole).isValid());
}

// A burst of 50 000 names, then members leaving from everywhere: the index stays exact.
void RosterTest::largeListKeepsIndex()
{
    // The tester checks the model again on its signals, which would take far too long with this
    // many inserts. cleanup() copes with it being gone already.
    m_tester.reset();
    constexpr int kNames = 50000;
    for (int i = 0; i < kNames; ++i)
        m_roster->addPlayer(QStringLiteral("n") + QString::number(i));
    // Removes n0, n997 and so on up to n49850, which is 50 times 997: 51 members in all.
    for (int i = 0; i < kNames; i += 997)
        m_roster->removePlayer(QStringLiteral("n") + QString::number(i));
    // Neither nick was removed above, so this rename onto a listed nick costs one more row: 50000
    // - 51 - 1 = 49948.
    m_roster->renamePlayer(QStringLiteral("n1"), QStringLiteral("n2"));
    m_roster->updateHeader();
    QCOMPARE(m_roster->count(), kNames - 51 - 1);
    QCOMPARE(m_roster->header(), QStringLiteral("Names (%1)").arg(kNames - 52));
    checkIndex();
    QCOMPARE(m_roster->rowOf(QStringLiteral("n0")), -1);
    QCOMPARE(m_roster->rowOf(QStringLiteral("n1")), -1);
    // With n0 gone, n1 had moved up to row 0. It keeps that row under its new name, and the old n2
    // row is the one that disappeared.
    QCOMPARE(m_roster->at(0).nick, QStringLiteral("n2"));
}

// modelCells() asks for icons, which need a GUI application.
QTEST_MAIN(RosterTest)
#include "tst_roster.moc"
