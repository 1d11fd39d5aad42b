// After a host launch the lobby looks for GTA2's network window in any of its languages and presses
// its create button, unless the add-on does; it keeps looking until the window is there.
#include "chat_colour_name.h"
#include "fake_window_driver.h"

#include "common/chat_sink.h"
#include "common/lobby_error.h"
#include "gta2/host_window_finder.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class RecordingChat : public ChatSink {
public:
    QStringList lines;
    void show(ChatColour colour, const QString &text) override { lines << chatColourName(colour) + u'|' + text; }
};

// Windows that answer only when the test says so, as Wine's do: the finder's looks and presses wait.
class HeldWindowDriver : public FakeWindowDriver {
public:
    QList<std::function<void()>> held; // each releases one answer
    int looks = 0;
    bool broken = false; // looking throws, as a driver that fails outright

    void findWindowLater(const QStringList &wanted, std::function<void(std::optional<Window>)> done) override
    {
        if (broken)
            throw LobbyError(u"no windows"_s);
        ++looks;
        held << [this, wanted, done] { done(findWindow(wanted)); };
    }
    void sendAltCLater(const Window &window, std::function<void(ActionResult)> done) override
    {
        held << [this, window, done] { done(sendAltC(window)); };
    }
    void answer() { held.takeFirst()(); }
};

} // namespace

class HostWindowFinderTest : public QObject {
    Q_OBJECT

private slots:
    void tick_data();
    void tick();
    void givesUpWithoutAWindow_data();
    void givesUpWithoutAWindow();
    void answersThatComeLater();
};

void HostWindowFinderTest::tick_data()
{
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<bool>("addOn");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("stillLooking");
    QTest::addColumn<QStringList>("chat");

    QTest::newRow("no window yet") << QStringList{u"Notepad"_s} << false << u""_s << QStringList() << true << QStringList();
    QTest::newRow("English") << QStringList{u"Network GTA2"_s} << false << u""_s << QStringList{u"altc Network GTA2"_s} << false
                             << QStringList();
    QTest::newRow("French") << QStringList{u"GTA2 en r\u00e9seau"_s} << false << u""_s << QStringList{u"altc GTA2 en r\u00e9seau"_s}
                            << false << QStringList();
    QTest::newRow("Italian") << QStringList{u"Rete GTA2"_s} << false << u""_s << QStringList{u"altc Rete GTA2"_s} << false << QStringList();
    // The titles are tried in a fixed order, not in the order the windows were opened.
    QTest::newRow("first title wins") << QStringList{u"GTA2 en red"_s, u"Netzwerk GTA2"_s} << false << u""_s
                                      << QStringList{u"altc Netzwerk GTA2"_s} << false << QStringList();
    QTest::newRow("the add-on presses") << QStringList{u"Network GTA2"_s} << true << u""_s << QStringList() << false << QStringList();
    QTest::newRow("keys refused") << QStringList{u"Network GTA2"_s} << false << u"window not in front"_s << QStringList() << false
                                  << QStringList{u"Red|Error sending Alt + C to GTA2 window: window not in front"_s};
}

void HostWindowFinderTest::tick()
{
    QFETCH(QStringList, open);
    QFETCH(bool, addOn);
    QFETCH(QString, failure);
    QFETCH(QStringList, actions);
    QFETCH(bool, stillLooking);
    QFETCH(QStringList, chat);

    FakeWindowDriver windows;
    windows.titles = open;
    windows.failure = failure;
    RecordingChat shown;
    QStringList reports;
    HostWindowFinder finder(windows, shown, [&reports](const QString &text) { reports << text; });
    QSignalSpy handled(&finder, &HostWindowFinder::windowHandled);
    finder.start(addOn);
    finder.onFindTick();

    QCOMPARE(windows.actions, actions);
    QCOMPARE(finder.isRunning(), stillLooking);
    QCOMPARE(shown.lines, chat);
    QCOMPARE(handled.count(), stillLooking || !failure.isEmpty() ? 0 : 1);
    QCOMPARE(reports.size(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty())
        QVERIFY(reports.constFirst().startsWith(u"timerFindHostWindow error:0 window not in front "_s));
}

// A GTA2 that ended before its window showed must not leave the finder pressing a later window.
void HostWindowFinderTest::givesUpWithoutAWindow_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("stillLooking");
    QTest::addColumn<QStringList>("chat");

    QTest::newRow("one tick short of a minute") << HostWindowFinder::kTicksBeforeGivingUp - 1 << true << QStringList();
    QTest::newRow("a minute") << HostWindowFinder::kTicksBeforeGivingUp << false
                              << QStringList{u"Red|GTA2's network window did not appear, so your game was not created.  "
                                             "Launch it again from Create Game."_s};
}

void HostWindowFinderTest::givesUpWithoutAWindow()
{
    QFETCH(int, ticks);
    QFETCH(bool, stillLooking);
    QFETCH(QStringList, chat);

    FakeWindowDriver windows;
    RecordingChat shown;
    HostWindowFinder finder(windows, shown, [](const QString &) {});
    finder.start(false);
    for (int i = 0; i < ticks; ++i)
        finder.onFindTick();
    QCOMPARE(finder.isRunning(), stillLooking);
    QCOMPARE(shown.lines, chat);
}

// The windows answer later: a tick while a look waits asks nothing more, an answer meant for a search
// that has stopped or started again presses nothing, and a driver that fails outright is told, and
// asked again on the next tick.
void HostWindowFinderTest::answersThatComeLater()
{
    HeldWindowDriver windows;
    RecordingChat shown;
    HostWindowFinder finder(windows, shown, [](const QString &) {});
    QSignalSpy handled(&finder, &HostWindowFinder::windowHandled);

    finder.start(false);
    finder.onFindTick();
    finder.onFindTick();
    QCOMPARE(windows.looks, 1);
    windows.titles = {u"Network GTA2"_s};
    finder.stop(); // GTA2 ended meanwhile
    windows.answer();
    QVERIFY(windows.held.isEmpty());
    QCOMPARE(windows.actions, QStringList());

    finder.start(false);
    finder.onFindTick();
    finder.start(false); // another launch before the answer
    windows.answer();
    QVERIFY(windows.held.isEmpty());
    QVERIFY(finder.isRunning());
    finder.onFindTick();
    windows.answer(); // the window is there: pressed
    QVERIFY(!finder.isRunning());
    finder.start(false); // a new launch while the press waits
    windows.answer();
    QCOMPARE(windows.actions, QStringList{u"altc Network GTA2"_s});
    QCOMPARE(handled.count(), 0);
    finder.onFindTick();
    windows.answer();
    windows.answer();
    QCOMPARE(handled.count(), 1);

    windows.broken = true;
    finder.start(false);
    finder.onFindTick();
    finder.onFindTick();
    QCOMPARE(shown.lines.size(), 2);
    QVERIFY(shown.lines.constFirst().startsWith(u"Black|timerFindHostWindow error: Line "_s));
    QVERIFY(shown.lines.constFirst().endsWith(u" no windows"_s));
    QVERIFY(finder.isRunning());
}

QTEST_GUILESS_MAIN(HostWindowFinderTest)
#include "tst_host_window_finder.moc"
