/*
 * Drives a MainWindow over a Lobby made by LobbyHarness and checks both directions between them:
 * what the core sets shows in the widgets, and clicks, keys and menu actions reach the core. The
 * tests create the harness, then the lobby, then the window on lobby.face(); settings or chat
 * lines that the window should find at its start go in before it is built. UrlRecorder takes over
 * the opening of addresses for the whole run, so a test can read what was asked for. Results that
 * come through the event loop or the window system are awaited with the QTRY macros.
 */
#include "lobby_harness.h"

#include "core/lobby.h"
#include "irc/roster.h"
#include "protocol/games_list.h"
#include "settings/lobby_settings_store.h"
#include "ui/chat_view.h"
#include "ui/edit_menu.h"
#include "ui/main_window.h"
#include "ui/setup_check_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeView>
#include <QScreen>
#include <QtTest>

namespace {

// Stands in for the desktop's browser and text viewer: records what the lobby asks to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Kept in the order of the requests, repeats included, so a comparison with a list also proves
    // that nothing else was opened.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this slot by its name, "open", so renaming it means changing
    // initTestCase too.
    void open(const QUrl &url) { opened.append(url); }
};

// Separators become "-", so one list comparison covers a menu's captions, their order and their
// grouping.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// The title has to match with its ampersand, as in "&File". The result is null when no menu has
// it, and the callers use it unchecked, so a renamed menu ends the test run.
QMenu *menuNamed(MainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// The whole caption counts, including the ampersand and, in the Edit menu, the tab and shortcut
// text. Gives null when nothing matches.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// The widget's rectangle in twips, relative to its parent.
QRect inTwips(const TwipScale &s, const QRect &px)
{
    // Widths use the horizontal scale and heights the vertical one, since TwipScale keeps the two
    // axes apart.
    return {s.toTwipsX(px.x()), s.toTwipsY(px.y()), s.toTwipsX(px.width()), s.toTwipsY(px.height())};
}

// Markers for the expected columns of storedGeometryRules. They sit at the very bottom of the int
// range, far below the twip figures in the table, so they cannot be mistaken for a position or
// size.
constexpr int kAny = std::numeric_limits<int>::min();
constexpr int kDefault = kAny + 1; // the size the window opens at with nothing stored
constexpr int kOnScreen = kAny + 2; // moved onto the screen, wherever it was stored

// One pixel is 15 twips at 96 dpi: twip figures match within a pixel's rounding.
constexpr int kPixel = 16;

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // "file" is taken over as well: the help file opens through it, and a file address wrongly
    // opened from the chat would be recorded instead of starting a program.
    void initTestCase()
    {
        for (const char *scheme : {"http", "https", "irc", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_urls, "open");
    }

    // The handlers are removed while m_urls still exists, since they point to it.
    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "irc", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Qt Test runs this before each test function and each data row, so opened holds the requests
    // of the current one alone.
    void init() { m_urls.opened.clear(); }

    // Covers the state right after construction: signing in is possible, hosting, signing out and
    // chatting are not, and the buttons agree with the File menu.
    void buildsWithEveryControl()
    {
        // The harness stands before the window in this and the other tests, so it is destroyed
        // after it and the window never outlives the lobby it shows.
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());

        auto *connect = w.findChild<QPushButton *>(QStringLiteral("cmdConnect"));
        // QVERIFY leaves the test on failure, so the lines below can use the pointer.
        QVERIFY(connect);
        QCOMPARE(connect->text(), QStringLiteral("Sign &In"));
        QVERIFY(connect->isDefault());
        QVERIFY(connect->isEnabled());
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("cmdHost"))->text(), QStringLiteral("Create &Game"));
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("cmdHost"))->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("cmdSettings"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("cmdDisconnect"))->isEnabled());

        QVERIFY(!w.chatInput()->isEnabled());
        QVERIFY(w.topicLine()->isReadOnly());
        // The mask removes the vertical flags, which are not under test.
        QCOMPARE(w.topicLine()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QVERIFY(w.chatHistory()->isReadOnly());
        // Compares addresses: the views must show the core's own lists, not copies that would have
        // to be kept in step.
        QCOMPARE(w.gamesView()->model(), &lobby.games());
        QCOMPARE(w.playersView()->model(), &lobby.roster());

        const TwipScale s = w.scale();
        // At 15 twips to the pixel, 1900 twips are 126.67 pixels. The column gets 127, which read
        // back as 127 * 15 = 1905.
        const QHeaderView *players = w.playersView()->header();
        // The designed widths, or more where the header needs it.
        QCOMPARE(s.toTwipsX(players->sectionSize(0)), 1905); // 1900 twips as whole pixels
        // Only a lower bound for the two narrow columns, because their header captions may need
        // more room than designed, depending on the font.
        QVERIFY(s.toTwipsX(players->sectionSize(1)) > 400 - kPixel);
        QVERIFY(s.toTwipsX(players->sectionSize(2)) > 800 - kPixel);
        QVERIFY(qAbs(s.toTwipsX(w.gamesView()->header()->sectionSize(5)) - 3000) < kPixel);

        QCOMPARE(actionTexts(menuNamed(w, QStringLiteral("&File"))),
                 (QStringList{QStringLiteral("Sign &In"), QStringLiteral("Create &Game"), QStringLiteral("Sign Out"),
                              QStringLiteral("-"), QStringLiteral("Send to &tray"), QStringLiteral("E&xit")}));
        // Qt shows the part after the tab in the menu's shortcut column. Here it belongs to the
        // caption itself, so it has to be part of the comparison.
        QCOMPARE(actionTexts(menuNamed(w, QStringLiteral("&Edit"))),
                 (QStringList{QStringLiteral("&Undo\tCtrl+Z"), QStringLiteral("-"), QStringLiteral("Cu&t\tCtrl+X"),
                              QStringLiteral("&Copy\tCtrl+C"), QStringLiteral("&Paste\tCtrl+V"), QStringLiteral("&Delete\tDel"),
                              QStringLiteral("-"), QStringLiteral("Select &All\tCtrl+A")}));
        QCOMPARE(actionTexts(menuNamed(w, QStringLiteral("&Tools"))),
                 (QStringList{QStringLiteral("&Settings..."), QStringLiteral("Launch GTA2 &Manager..."), QStringLiteral("&Check GTA2 setup...")}));
        QCOMPARE(actionTexts(menuNamed(w, QStringLiteral("&Help"))),
                 (QStringList{QStringLiteral("GTA2LB.&txt"), QStringLiteral("&About")}));
        // The menu entries are separate from the buttons checked above and must be disabled along
        // with them.
        QVERIFY(!actionNamed(menuNamed(w, QStringLiteral("&File")), QStringLiteral("Create &Game"))->isEnabled());
        QVERIFY(!actionNamed(menuNamed(w, QStringLiteral("&File")), QStringLiteral("Sign Out"))->isEnabled());
    }

    // Calls the setters on the core's side and reads the widgets straight afterwards, without the
    // event loop in between, so the window has to follow at once.
    void controlsFollowTheCore()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        LobbyControls &c = lobby.controls();
        // Each switch is set to the opposite of its initial state, which buildsWithEveryControl
        // pins down; otherwise a setter that does nothing would pass.
        c.setSignInEnabled(false);
        c.setSignOutEnabled(true);
        c.setCreateGameEnabled(true);
        c.setChatInputEnabled(true);
        c.setTopic(QStringLiteral("Welcome to #gta2lb"));
        c.setCaption(QStringLiteral("Anywhere Lobby v1.491 - IRC name: Tester"));
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("cmdConnect"))->isEnabled());
        QVERIFY(w.findChild<QPushButton *>(QStringLiteral("cmdDisconnect"))->isEnabled());
        QVERIFY(actionNamed(menuNamed(w, QStringLiteral("&File")), QStringLiteral("Sign Out"))->isEnabled());
        QVERIFY(w.chatInput()->isEnabled());
        QCOMPARE(w.topicLine()->text(), QStringLiteral("Welcome to #gta2lb"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: Tester"));
    }

    void layoutSnapsToTheMinimumSize()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        // Without a stored state the window opens maximized, and the resizing below needs a normal
        // one.
        lobby.settings().setDisplayText(QStringLiteral("WindowState"), QStringLiteral("0"));
        MainWindow w(lobby.face());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const TwipScale s = w.scale();

        // Below the minimum in both directions: 6000 by 3000 twips against 8000 by 5000.
        w.resize(s.toPixelsX(6000), s.toPixelsY(3000));
        // The correction may come after the resize, so it is awaited. The minimum applies to the
        // outer size, frame included, hence frameGeometry.
        QTRY_VERIFY(s.toTwipsX(w.frameGeometry().width()) >= 8000 && s.toTwipsY(w.frameGeometry().height()) >= 5000);
        // The window must stop at the minimum, not at some larger size that would also satisfy the
        // line above.
        QVERIFY(s.toTwipsX(w.frameGeometry().width()) < 8000 + kPixel);
        QVERIFY(s.toTwipsY(w.frameGeometry().height()) < 5000 + kPixel);

        // A size above the minimum stays, and the boxes follow it.
        w.resize(s.toPixelsX(12000), s.toPixelsY(8000));
        // Waits for the new size before the boxes are measured, or their old places could be read.
        QTRY_COMPARE(w.size(), QSize(s.toPixelsX(12000), s.toPixelsY(8000)));
        const QWidget *client = w.centralWidget();
        const QRect input = w.chatInput()->geometry();
        const QRect history = w.chatHistory()->geometry();
        const QRect topic = w.topicLine()->geometry();
        const QRect games = w.gamesView()->geometry();
        const QRect players = w.playersView()->geometry();
        // QRect::bottom() is the last row inside the rectangle: a box at 0 with height 100 has
        // bottom 99. The + 1 gives the edge, here and in the lines below; one pixel is left for
        // rounding.
        QVERIFY(qAbs(input.bottom() + 1 - client->height()) <= 1);           // chat input at the bottom
        QVERIFY(qAbs(history.top() - (topic.bottom() + 1)) <= 1);            // history right under the topic
        QVERIFY(qAbs(history.bottom() + 1 - input.top()) <= 1);              // ... down to the input
        QCOMPARE(input.width(), games.width());
        QCOMPARE(history.width(), games.width());
        QCOMPARE(topic.width(), games.width());
        // Two widths are rounded and added, so the tolerance is two pixels.
        QVERIFY(qAbs(s.toTwipsX(games.width() + players.width()) - s.toTwipsX(client->width())) <= 2 * kPixel);
        QVERIFY(qAbs(players.right() + 1 - client->width()) <= 1); // the players list ends at the window's edge
        QVERIFY(qAbs(players.bottom() + 1 - client->height()) <= 1);
        QVERIFY(players.left() >= games.right());
        // The games list keeps its place and height of 600 and 2200 twips in the enlarged window;
        // the extra height goes to the chat history under it.
        QVERIFY(qAbs(inTwips(s, games).top() - 600) < kPixel);
        QVERIFY(qAbs(inTwips(s, games).height() - 2200) < kPixel);
    }

    // Each row gives the stored values and the outer geometry expected from them. Values are
    // judged one by one: a refused one falls back to its default and leaves the others in force.
    void storedGeometryRules_data()
    {
        QTest::addColumn<QStringList>("stored"); // name=value pairs of the display key
        QTest::addColumn<int>("left");           // twips; kAny: not applied, any place
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("maximized");

        QTest::newRow("all applied") << QStringList{QStringLiteral("Left=1500"), QStringLiteral("Top=900"), QStringLiteral("Width=9000"),
                                                    QStringLiteral("Height=6000"), QStringLiteral("WindowState=0")}
                                     << 1500 << 900 << 9000 << 6000 << false;
        // 45000 and 30000 twips are accepted as numbers, but at 15 twips to the pixel they mean
        // 3000 and 2000 pixels. The window keeps its size and is moved to where it can be seen.
        QTest::newRow("stored beyond the screen") << QStringList{QStringLiteral("Left=45000"), QStringLiteral("Top=30000"), QStringLiteral("Width=9000"),
                                                                 QStringLiteral("Height=6000"), QStringLiteral("WindowState=0")}
                                                  << kOnScreen << kOnScreen << 9000 << 6000 << false;
        QTest::newRow("height 800 ignored") << QStringList{QStringLiteral("Height=800"), QStringLiteral("WindowState=0")}
                                            << kAny << kAny << kDefault << kDefault << false;
        // Left is refused while Top, from the same stored set, still counts.
        QTest::newRow("left -30000 ignored") << QStringList{QStringLiteral("Left=-30000"), QStringLiteral("Top=600"), QStringLiteral("WindowState=0")}
                                             << kAny << 600 << kDefault << kDefault << false;
        // One above the limit.
        QTest::newRow("width above 50000 ignored") << QStringList{QStringLiteral("Width=50001"), QStringLiteral("WindowState=0")}
                                                   << kAny << kAny << kDefault << kDefault << false;
        QTest::newRow("not a number ignored") << QStringList{QStringLiteral("Width=wide"), QStringLiteral("WindowState=0")}
                                              << kAny << kAny << kDefault << kDefault << false;
        // Rows for 0, 1 and 2 and for a missing state: 2 and a missing one open maximized, 0 and 1
        // normal.
        QTest::newRow("state 1 opens normal") << QStringList{QStringLiteral("WindowState=1")} << kAny << kAny << kDefault << kDefault << false;
        QTest::newRow("state 2 opens maximized") << QStringList{QStringLiteral("WindowState=2")} << kAny << kAny << kDefault << kDefault << true;
        QTest::newRow("no state opens maximized") << QStringList{} << kAny << kAny << kDefault << kDefault << true;
    }

    // Writes the row's values into the settings before the window is built, since the constructor
    // is what applies them, then checks the geometry before showing and the state both before and
    // after.
    void storedGeometryRules()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, maximized);
        LobbyHarness h;
        Lobby &lobby = h.create();
        // section(0, 0) gives the name before the first equals sign and section(1) everything
        // after it, so "Left=-30000" splits into "Left" and "-30000".
        for (const QString &pair : stored)
            lobby.settings().setDisplayText(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));

        MainWindow w(lobby.face());
        const TwipScale s = w.scale();
        QCOMPARE(w.isMaximized(), maximized);
        QVERIFY(!w.isMinimized());
        // With nothing stored, the setting itself must read "2" once the window exists, not just
        // the window be maximized.
        if (stored.isEmpty())
            QCOMPARE(lobby.settings().displayText(QStringLiteral("WindowState")), QStringLiteral("2"));

        // Before the window is shown it has no frame: its geometry is the outer one.
        const QRect g = inTwips(s, w.geometry());
        // Twips pass through whole pixels and back, so up to one pixel may be lost: 1500 returns
        // exactly as 100 * 15, other values may not.
        auto near = [](int a, int b) { return qAbs(a - b) < kPixel; };
        // Tests the whole rectangle, so it covers the vertical position as well; the top check is
        // left out for such a row.
        if (left == kOnScreen)
            QVERIFY(w.screen()->availableGeometry().contains(w.geometry()));
        else
            QVERIFY2(left == kAny ? g.x() > -20000 : near(g.x(), left), qPrintable(QString::number(g.x())));
        if (top != kOnScreen)
            QVERIFY2(top == kAny ? g.y() > -20000 : near(g.y(), top), qPrintable(QString::number(g.y())));
        // Comes from the window in pixels and is turned into twips before it is compared; the
        // table has no fixed figure for it.
        const QSize defaultSize = w.defaultSize();
        QVERIFY2(near(g.width(), width == kDefault ? s.toTwipsX(defaultSize.width()) : width), qPrintable(QString::number(g.width())));
        QVERIFY2(near(g.height(), height == kDefault ? s.toTwipsY(defaultSize.height()) : height), qPrintable(QString::number(g.height())));

        // Showing a window can change its state, so both state checks are repeated.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.isMaximized(), maximized);
        QVERIFY(!w.isMinimized());
    }

    // Two windows follow each other on the same lobby. The first stores its layout and is
    // destroyed, the second has to come up from the settings alone.
    void layoutIsStoredAndComesBackTheSame()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        lobby.settings().setDisplayText(QStringLiteral("WindowState"), QStringLiteral("0"));
        // Carried from the first window's block into the second's.
        QRect outer;
        int hostColumn = 0;
        {
            MainWindow w(lobby.face());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const TwipScale s = w.scale();
            w.resize(s.toPixelsX(9000), s.toPixelsY(6000));
            w.move(s.toPixelsX(1500), s.toPixelsY(900));
            w.gamesView()->header()->resizeSection(0, s.toPixelsX(2500));
            // The window system may apply the resize later. Reading the frame before that would
            // record the old size.
            QTRY_COMPARE(w.size(), QSize(s.toPixelsX(9000), s.toPixelsY(6000)));
            outer = w.frameGeometry();
            // Read back instead of using 2500, because the section holds whole pixels.
            hostColumn = w.gamesView()->header()->sectionSize(0);
            w.storeLayout();
            QCOMPARE(lobby.settings().displayText(QStringLiteral("WindowState")), QStringLiteral("0"));
            // The key counts columns from 1, the header from 0: item(1) is section 0. The value is
            // stored in twips.
            QCOMPARE(lobby.settings().displayText(QStringLiteral("lvLB(0).ColumnHeaders.item(1)")), QString::number(s.toTwipsX(hostColumn)));
        }
        {
            // The same outer size comes back, however thick the window manager's frame.
            MainWindow w(lobby.face());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTRY_COMPARE(w.frameGeometry().size(), outer.size());
            QCOMPARE(w.gamesView()->header()->sectionSize(0), hostColumn);

            // Maximized at exit: the state is kept, the last normal geometry stays stored.
            const QString width = lobby.settings().displayText(QStringLiteral("Width"));
            // From here the stored width and the window's current width differ, and storeLayout
            // has to keep the former; otherwise leaving maximized mode in a later run would give a
            // window as large as the screen.
            w.showMaximized();
            QTRY_VERIFY(w.isMaximized());
            w.storeLayout();
            QCOMPARE(lobby.settings().displayText(QStringLiteral("WindowState")), QStringLiteral("2"));
            QCOMPARE(lobby.settings().displayText(QStringLiteral("Width")), width);
        }
    }

    // The first line carries a tag, an entity and an image, so any path that treats chat as HTML
    // would alter its text or its format.
    void chatViewColoursLinesAndNeverRendersMarkup()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        // A line from before the window exists still shows.
        lobby.chat().show(ChatColour::Red, QStringLiteral("<b>x</b> &amp; <img src=\"http://example.org/a.png\">"));
        MainWindow w(lobby.face());
        lobby.chat().show(ChatColour::Navy, QStringLiteral("Bob has quit"));

        // Two lines make three blocks: each line ends with a line break, which leaves an empty
        // block at the end.
        const QTextDocument *doc = w.chatHistory()->document();
        // Lines shown in one turn of the event loop appear together at its end.
        QTRY_COMPARE(doc->blockCount(), 3);
        // The text must come out character for character, with &amp; not turned into an ampersand.
        QCOMPARE(doc->firstBlock().text(), QStringLiteral("<b>x</b> &amp; <img src=\"http://example.org/a.png\">"));
        QCOMPARE(doc->firstBlock().next().text(), QStringLiteral("Bob has quit"));
        // The format of the line's first run of text, where a rendered <b> would show as bold.
        const QTextCharFormat first = doc->firstBlock().begin().fragment().charFormat();
        QCOMPARE(first.foreground().color(), QColor(255, 0, 0));
        QVERIFY(first.fontWeight() != QFont::Bold);
        QVERIFY(!first.isImageFormat());
        QCOMPARE(doc->firstBlock().next().begin().fragment().charFormat().foreground().color(), QColor(0, 0, 128));
        // The caret follows the newest line.
        QCOMPARE(w.chatHistory()->textCursor().position(), doc->characterCount() - 1);

        // Clearing takes effect at once, unlike new lines, so no wait is needed.
        lobby.chat().clear();
        QVERIFY(w.chatHistory()->toPlainText().isEmpty());
    }

    // A word longer than the view wraps instead of running off the right edge, and copying the line
    // gives back exactly what was said.
    void longWordsWrapAndCopyWhole()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        w.resize(800, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Two unbroken words of 3000 characters, one inside a link and one in plain text with a
        // letter outside ASCII, so both kinds of text have to wrap.
        const QString line = QStringLiteral("see http://a.b/") + QString(3000, QLatin1Char('x')) + QStringLiteral(" and ") + QString(3000, QChar(0x00e9));
        lobby.chat().show(ChatColour::Black, line);
        ChatView *view = w.chatHistory();
        QTRY_COMPARE(view->document()->blockCount(), 2);

        const QTextBlock block = view->document()->firstBlock();
        // About 6000 characters cannot fit into a few rows of a view this wide. A low count would
        // mean that the words were left unbroken.
        QVERIFY(block.layout()->lineCount() > 20);
        // naturalTextWidth is the width the text really takes up in a row, so a row running past
        // the edge is caught even when the layout's own line width looks right.
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            QVERIFY(block.layout()->lineAt(i).naturalTextWidth() <= view->viewport()->width());

        // Key events for selecting and copying are handled by the view, so it gets the focus
        // first.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        // Selecting everything includes the line break after the line, which trimmed() removes.
        // Breaks added by wrapping would remain and fail the comparison.
        QCOMPARE(QGuiApplication::clipboard()->text().trimmed(), line);
    }

    // Status lines replace one another in the view as in the history, whether or not the last one
    // has been laid out yet.
    void statusLinesReplaceEachOther()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        ChatView *view = w.chatHistory();
        // These three calls happen in one turn of the event loop, so "attempt 1" is replaced
        // before it has reached the view.
        lobby.chat().show(ChatColour::Black, QStringLiteral("hello"));
        lobby.chat().showStatus(ChatColour::Purple, QStringLiteral("attempt 1"));
        lobby.chat().showStatus(ChatColour::Purple, QStringLiteral("attempt 2"));
        QTRY_COMPARE(view->toPlainText(), QStringLiteral("hello\nattempt 2\n"));
        // Now "attempt 2" is already in the document and has to be taken out of it again.
        lobby.chat().showStatus(ChatColour::Purple, QStringLiteral("attempt 3"));
        QTRY_COMPARE(view->toPlainText(), QStringLiteral("hello\nattempt 3\n"));
        // An ordinary line ends the run of status lines: "attempt 3" stays, and the next status is
        // added below "bye".
        lobby.chat().show(ChatColour::Black, QStringLiteral("bye"));
        lobby.chat().showStatus(ChatColour::Purple, QStringLiteral("attempt 4"));
        QTRY_COMPARE(view->toPlainText(), QStringLiteral("hello\nattempt 3\nbye\nattempt 4\n"));
        // hello, attempt 3, bye and attempt 4: the history keeps no replaced status either.
        QCOMPARE(lobby.chat().history().size(), 4);
    }

    void linkClickOpensOnlyWebAddresses()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        w.resize(1000, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // One line holds both an accepted address and a file address, so the clicks differ in
        // nothing but the text under them.
        const QString line = QStringLiteral("go http://example.org/x now, not file:///etc/passwd");
        lobby.chat().show(ChatColour::Black, line);

        ChatView *view = w.chatHistory();
        QTRY_VERIFY(view->toPlainText().contains(line));
        // Turns a character position into a point in the viewport. cursorRect is the thin caret at
        // the character's left edge, so three pixels are added to land on the character. The line
        // is the first in the document, so an index into it is also a document position.
        auto pointAt = [view](int position) {
            QTextCursor cursor(view->document());
            cursor.setPosition(position);
            const QRect r = view->cursorRect(cursor);
            return QPoint(r.left() + 3, r.center().y());
        };
        const QPoint onLink = pointAt(int(line.indexOf(QStringLiteral("example"))));
        const QPoint onFile = pointAt(int(line.indexOf(QStringLiteral("etc"))));
        // Same height as the link but right of the line's end. Taking the nearest character as hit
        // would wrongly find a link in such empty space.
        const QPoint pastLine = QPoint(view->viewport()->width() - 5, onLink.y());
        QCOMPARE(view->linkAt(onLink), QUrl(QStringLiteral("http://example.org/x")));
        QVERIFY(view->linkAt(onFile).isEmpty());
        QVERIFY(view->linkAt(pastLine).isEmpty());

        // The file address is clicked first and the link after it, so one entry in the list proves
        // that the first click opened nothing.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onFile);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onLink);
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl(QStringLiteral("http://example.org/x"))});
    }

    void enterRunsTheSendOperation()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList sent;
        // Takes the place of the normal sending. It gets the typed text, and what it returns
        // becomes the new content of the input, which is how a private conversation keeps its
        // prefix.
        w.setSendOperation([&sent](const QString &text) {
            sent << text;
            return QStringLiteral("/msg Bob ");
        });

        // The input starts disabled, and a disabled widget takes no focus.
        lobby.controls().setChatInputEnabled(true);
        w.chatInput()->setFocus();
        QTest::keyClicks(w.chatInput(), QStringLiteral("/msg Bob hi"));
        QTest::keyClick(w.chatInput(), Qt::Key_Return);
        QCOMPARE(sent, QStringList{QStringLiteral("/msg Bob hi")});
        QCOMPARE(w.chatInput()->text(), QStringLiteral("/msg Bob "));
        // The length of "/msg Bob ", so typing goes on behind the prefix.
        QCOMPARE(w.chatInput()->cursorPosition(), 9);

        // Key_Enter is the key on the number pad and has to send just like Key_Return.
        QTest::keyClick(w.chatInput(), Qt::Key_Enter);
        QCOMPARE(sent.size(), 2);
    }

    void editMenuFollowsItsTarget()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        EditMenu *edit = w.editMenu();
        lobby.chat().show(ChatColour::Black, QStringLiteral("some history"));
        QTRY_VERIFY(!w.chatHistory()->toPlainText().isEmpty());

        // The chat history offers at most Copy and Select All.
        QCOMPARE(edit->target(), EditMenu::Target::History);
        // The actions do not follow a selection by themselves here, so updateEnabled is called
        // before each round of checks.
        edit->updateEnabled();
        QVERIFY(!edit->undoAction()->isEnabled() && !edit->cutAction()->isEnabled());
        QVERIFY(!edit->pasteAction()->isEnabled() && !edit->deleteAction()->isEnabled());
        // Nothing is selected yet, so there is nothing to copy.
        QVERIFY(!edit->copyAction()->isEnabled());
        QVERIFY(edit->selectAllAction()->isEnabled());
        edit->selectAllAction()->trigger();
        edit->updateEnabled();
        QVERIFY(edit->copyAction()->isEnabled());
        // With everything selected already, the entry has nothing left to do and is disabled.
        QVERIFY(!edit->selectAllAction()->isEnabled());

        // Paste appends the clipboard's text at the end of the chat input.
        lobby.controls().setChatInputEnabled(true);
        w.chatInput()->setText(QStringLiteral("abc"));
        // Puts the caret at the front, so a paste at the caret would give "x yabc" and fail.
        w.chatInput()->setCursorPosition(0);
        // The line break must become a space, because the input has one line: "abc" and "x\ny"
        // give "abcx y".
        QGuiApplication::clipboard()->setText(QStringLiteral("x\ny"));
        edit->setTarget(EditMenu::Target::Input);
        edit->updateEnabled();
        QVERIFY(edit->pasteAction()->isEnabled());
        QVERIFY(!edit->cutAction()->isEnabled());
        edit->pasteAction()->trigger();
        QCOMPARE(w.chatInput()->text(), QStringLiteral("abcx y"));

        // A pop-up shows the short captions and gives the menu bar its long ones back afterwards.
        edit->popUp(EditMenu::Target::History, QPoint(10, 10));
        // The pop-up and the menu bar share the same actions, so the caption changes for both
        // while the pop-up is open.
        QCOMPARE(edit->copyAction()->text(), QStringLiteral("&Copy"));
        edit->menu()->hide();
        // The long captions return some time after the menu hides, so the test waits for them.
        QTRY_COMPARE(edit->copyAction()->text(), QStringLiteral("&Copy\tCtrl+C"));
        QCOMPARE(edit->target(), EditMenu::Target::History);
    }

    void headerClickTogglesTheOrderEveryTime()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        w.resize(1200, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Clicks the middle of a column's header, away from the edges, where a press would start a
        // resize. sectionViewportPosition allows for horizontal scrolling, and the header takes
        // its mouse input on its viewport.
        auto clickHeader = [](QTreeView *view, int column) {
            QHeaderView *header = view->header();
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        GamesList &games = lobby.games();
        // The starting order is read, not assumed; the checks speak only of a change from it.
        const Qt::SortOrder before = games.sortOrder();
        clickHeader(w.gamesView(), 3);
        QCOMPARE(games.sortKey(), 3);
        QVERIFY(games.sortOrder() != before);
        QCOMPARE(w.gamesView()->header()->sortIndicatorSection(), 3);
        QCOMPARE(w.gamesView()->header()->sortIndicatorOrder(), games.sortOrder());
        clickHeader(w.gamesView(), 3);
        QCOMPARE(games.sortOrder(), before);
        // Three clicks turn the order three times, so it now differs from the start. Choosing a
        // new column does not reset it to ascending.
        clickHeader(w.gamesView(), 1); // another column still toggles
        QCOMPARE(games.sortKey(), 1);
        QVERIFY(games.sortOrder() != before);

        Roster &roster = lobby.roster();
        const Qt::SortOrder rosterBefore = roster.sortOrder();
        clickHeader(w.playersView(), 2);
        QCOMPARE(roster.sortKey(), 2);
        QVERIFY(roster.sortOrder() != rosterBefore);
        QCOMPARE(w.playersView()->header()->sortIndicatorSection(), 2);
        QCOMPARE(w.playersView()->header()->sortIndicatorOrder(), roster.sortOrder());
        // Sorting the players must leave the games list's arrow on column 1, where the third click
        // put it.
        QCOMPARE(w.gamesView()->header()->sortIndicatorSection(), 1);
    }

    void helpFileOpensOrIsReportedMissing()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        QAction *help = actionNamed(menuNamed(w, QStringLiteral("&Help")), QStringLiteral("GTA2LB.&txt"));
        help->trigger();
        // The folder is put directly before the file name, so homeFolder() ends with its
        // separator.
        QVERIFY(h.chatContains(h.homeFolder() + QStringLiteral("GTA2LB.txt was not found")));
        QVERIFY(m_urls.opened.isEmpty());

        // An empty file will do: what counts is that it exists.
        QFile file(h.homeFolder() + QStringLiteral("GTA2LB.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        help->trigger();
        // A single entry, because the first attempt asked for nothing to be opened.
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(h.homeFolder() + QStringLiteral("GTA2LB.txt"))});
    }

    // Tools > Check GTA2 setup from the keyboard: the findings as they come, each problem with its
    // fix, the count at the end; Copy gives the report as text, Check again runs it anew.
    void setupCheckFromToolsMenu()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        // Set before the dialog opens, as the check starts with it and takes these lines as the
        // runtime's findings.
        h.runtime->lines = {SetupCheckLine::problem(QStringLiteral("Wine, 32-bit"), QStringLiteral("Cannot run 32-bit programs."),
                                                    QStringLiteral("sudo apt-get install wine32:i386"))};
        MainWindow w(lobby.face());
        w.show();
        // Waits for the active window, not just a visible one, since Alt+T reaches the menu bar
        // through the window that has the keyboard.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_T, Qt::AltModifier);
        QMenu *tools = menuNamed(w, QStringLiteral("&Tools"));
        QTRY_VERIFY(tools->isVisible());
        // C is the underlined letter of "&Check GTA2 setup..." and is used once in this menu.
        QTest::keyClick(tools, Qt::Key_C);
        SetupCheckDialog *check = nullptr;
        // The assignment sits inside the awaited condition, so the search is repeated until the
        // dialog exists and is visible.
        QTRY_VERIFY((check = w.findChild<SetupCheckDialog *>()) && check->isVisible());
        auto *summary = check->findChild<QLabel *>(QStringLiteral("lblSetupCheckSummary"));
        auto *report = check->findChild<QTextBrowser *>(QStringLiteral("txtSetupCheck"));
        auto *again = check->findChild<QPushButton *>(QStringLiteral("cmdCheckAgain"));
        // The summary takes this ending when the run is over, so the report is read after the
        // wait.
        QTRY_VERIFY(summary->text().endsWith(QStringLiteral("problems found.")));
        QVERIFY(again->isEnabled());
        const QString shown = report->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("PROBLEM  Wine, 32-bit: Cannot run 32-bit programs.")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Fix: sudo apt-get install wine32:i386")));
        // This finding is not among the runtime's lines above: the report joins them with the
        // lobby's own checks.
        QVERIFY(shown.contains(QStringLiteral("gta2.exe:")));

        QTest::mouseClick(check->findChild<QPushButton *>(QStringLiteral("cmdCopySetupCheck")), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        // Nine spaces put "Fix:" under the title, as "PROBLEM" and its two blanks take up nine
        // characters.
        QVERIFY(copied.startsWith(QStringLiteral("PROBLEM  Wine, 32-bit: Cannot run 32-bit programs.\n         Fix: sudo apt-get install wine32:i386\n")));
        QVERIFY(copied.endsWith(summary->text() + QLatin1Char('\n')));

        // Changed before the second run, so an OK line can come only from asking the runtime
        // again.
        h.runtime->lines = {SetupCheckLine::ok(QStringLiteral("Wine, 32-bit"), QStringLiteral("Runs 32-bit programs."))};
        QTest::mouseClick(again, Qt::LeftButton);
        QTRY_VERIFY(again->isEnabled());
        QTRY_VERIFY(report->toPlainText().startsWith(QStringLiteral("OK  Wine, 32-bit: Runs 32-bit programs.")));
        // The runtime was asked once per run.
        QCOMPARE(h.runtime->askedFolders.size(), 2);
        // The second report starts empty and does not follow the first.
        QVERIFY(!report->toPlainText().contains(QStringLiteral("Cannot run")));
    }

    void closeRunsShutdownAndStoresTheLayout()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        lobby.settings().setDisplayText(QStringLiteral("WindowState"), QStringLiteral("0"));
        MainWindow w(lobby.face());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy finished(&lobby, &Lobby::finished);
        // Blanked after the window is up, so a width found at the end must have been written by
        // closing.
        lobby.settings().setDisplayText(QStringLiteral("Width"), QString());
        w.close();
        // Read right after close(), with no wait: finished is emitted once, during that call.
        QCOMPARE(finished.count(), 1);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(!lobby.settings().displayText(QStringLiteral("Width")).isEmpty());
        QCOMPARE(lobby.settings().displayText(QStringLiteral("WindowState")), QStringLiteral("0"));
    }

    void focusWatchFollowsTheActiveWindow()
    {
        LobbyHarness h;
        Lobby &lobby = h.create();
        MainWindow w(lobby.face());
        // Sets the flag by hand to a value that is wrong, since no window is shown, and waits for
        // the focus watch to put it right.
        lobby.window().setActive(true);
        QTRY_VERIFY(!lobby.window().isActive()); // not shown: nothing of the lobby is active
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(lobby.window().isActive());
    }

private:
    // One recorder for all tests, as the URL handlers are set once for the whole run; init()
    // empties it.
    UrlRecorder m_urls;
};

// Creates the application object that the widgets need. The two Q_OBJECT classes are defined in a
// .cpp, so their moc output is included after them.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
