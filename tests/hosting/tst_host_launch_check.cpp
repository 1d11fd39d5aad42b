// The host launch's checks on their own: what the launch button finds in, the refusal (or none) out.
#include "gta2/host_launch_check.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Feeds checkHostLaunch() the number of map rows, the selected row and whether GTA2 runs, then
// flattens its optional refusal into one "Colour|text" string for comparison. No refusal becomes
// an empty string. The rows also fix the order of the checks: the selection is judged before a
// running GTA2.
class HostLaunchCheckTest : public QObject {
    Q_OBJECT

private slots:
    void refusal_data()
    {
        QTest::addColumn<int>("mapRows");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("gta2Running");
        QTest::addColumn<QString>("refusal"); // "Colour|text", empty: the launch goes on
        const QString selectFirst = u"Black|Select the map to host first."_s;
        const QString running = u"Red|GTA2 is already running.  Close GTA2 and the GTA2 network window and try again."_s;
        QTest::newRow("a map chosen") << 3 << 1 << false << QString();
        // Row -1 passes only while there are no map rows; with three rows the same value is
        // refused.
        QTest::newRow("no map list: GTA2 picks") << 0 << -1 << false << QString();
        QTest::newRow("no row selected") << 3 << -1 << false << selectFirst;
        // Rows count from 0, so three maps allow 0 to 2, and 3 is already outside.
        QTest::newRow("row beyond the list") << 3 << 3 << false << selectFirst;
        QTest::newRow("no row beats GTA2 running") << 3 << -1 << true << selectFirst;
        QTest::newRow("GTA2 running") << 3 << 0 << true << running;
        QTest::newRow("GTA2 running, no map list") << 0 << -1 << true << running;
    }
    void refusal()
    {
        QFETCH(int, mapRows);
        QFETCH(int, row);
        QFETCH(bool, gta2Running);
        QFETCH(QString, refusal);
        const auto found = checkHostLaunch({mapRows, row, gta2Running});
        const QString shown = found ? (found->colour == ChatColour::Red ? u"Red|"_s : u"Black|"_s) + found->text : QString();
        QCOMPARE(shown, refusal);
    }
};

QTEST_GUILESS_MAIN(HostLaunchCheckTest)
#include "tst_host_launch_check.moc"
