/*
 * Drives the create-game window with real clicks and keys over a real main window, while GTA2, the
 * shell, the registry and the prompts are the harness's replacements. Each test builds a Fixture,
 * which writes map files into the harness's GTA2 folder and opens the window through the main
 * window's button. Tests that need stored settings or version files put them in place before
 * open(), because they check what the window shows on opening. Results are read from the window's
 * controls, found by object name, and from the lobby core and the harness. Sizes are compared in
 * twips, with a pixel's tolerance where rounding can occur.
 */
#include "hamachi_standin.h"
#include "lobby_harness.h"
#include "pe_image_builder.h"

#include "core/lobby.h"
#include "gta2/create_game.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_version.h"
#include "net/probe_gta2.h"
#include "protocol/lobby_protocol.h"
#include "settings/lobby_settings_store.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

// Both markers sit at the very bottom of the int range, where no real position in twips can fall.
constexpr int kAny = std::numeric_limits<int>::min();
constexpr int kRightEdge = kAny + 1; // the outer frame ends at the screen's right edge
// One pixel is 15 twips at 96 dpi: twip figures match within a pixel's rounding.
constexpr int kPixel = 16;

// Accepts a difference of up to 15 twips: for 9000 expected, 9015 passes and 9016 does not.
bool near(int twips, int expected)
{
    return qAbs(twips - expected) < kPixel;
}

// Padded to two digits, so that "map02" sorts before "map10" and the order by name is the order by
// number.
QString mapName(int n)
{
    return QStringLiteral("map%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Padded like the file names, so row n of the list is map n whichever of the two the list is
// sorted by.
QString description(int n)
{
    return QStringLiteral("Map %1").arg(n, 2, 10, QLatin1Char('0'));
}

QString captionFor(int n)
{
    return QStringLiteral("Anywhere Lobby - Create Game - ") + description(n);
}

// A 9.6 image filled up with 'P' to the size Gta2Version knows the fixed 9.6 by. versionChoices()
// sets it against the plain 9.6 image, which is treated as another version. leftJustified() only
// pads; it would not shorten a longer image.
QByteArray fixed96Executable()
{
    return PeImageBuilder::build(9, 6, 0, 0).leftJustified(Gta2Version::kFixed96Size, 'P');
}

// A lobby whose GTA2 folder holds the sound bank and `maps` map files ("map00.mmp", described
// "Map 00", onwards), and its main window with Create Game enabled.
class Fixture {
public:
    explicit Fixture(int maps = 3)
        : lobby(harness.create())
    {
        write(QStringLiteral("data/audio/wil.raw"), "RAW");
        for (int n = 0; n < maps; ++n) {
            write(QStringLiteral("data/") + mapName(n) + QStringLiteral(".mmp"),
                  "[MapFiles]\r\nGMPFile = " + mapName(n).toLatin1() + ".gmp\r\nSTYFile = wil.sty\r\nSCRFile = " + mapName(n).toLatin1()
                      + ".scr\r\nDescription = " + description(n).toLatin1() + "\r\n");
        }
        lobby.gta2().setFolder(harness.gta2Folder());
        lobby.probe().setHostPort(0); // never GTA2's own port
        mainWindow = std::make_unique<MainWindow>(lobby.face());
        // open() clicks this button, and a disabled button ignores clicks.
        lobby.controls().setCreateGameEnabled(true);
    }

    // A file in the GTA2 folder.
    void write(const QString &name, const QByteArray &bytes)
    {
        // gta2Folder() ends with a slash, so the relative name is simply appended. Missing folders
        // on the way, such as data/audio, are created.
        const QString path = harness.gta2Folder() + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // A failing check returns from write() only: the test is marked as failed but its body
        // runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // Clicks Create Game on the main window; the create-game window once it shows, else null.
    CreateGameWindow *open()
    {
        // Tests that open the window a second time find the main window already showing.
        if (!mainWindow->isVisible()) {
            mainWindow->show();
            if (!QTest::qWaitForWindowExposed(mainWindow.get()))
                return nullptr;
        }
        // The click has to return with the window already created. A handler that blocked in a
        // modal event loop would hold the test here, although the window is modal.
        QTest::mouseClick(mainWindow->findChild<QPushButton *>(QStringLiteral("cmdHost")), Qt::LeftButton);
        window = mainWindow->findChild<CreateGameWindow *>();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        return window;
    }

    // Needs a successful open() first, since it searches below `window`. The result is null when
    // no control has both this type and this name, and most callers use it unchecked, so a renamed
    // control must be renamed here too.
    template <typename T>
    T *control(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }

    QTreeWidget *maps() const { return control<QTreeWidget>("lvMaps"); }
    QString selectedMap() const { return control<QLabel>("lblSelectedMap")->text(); }

    // Item views take mouse events on their viewport, and visualItemRect() is in viewport
    // coordinates. The row has to be scrolled into view for the click to land on it.
    void clickRow(int row)
    {
        QTreeWidget *list = maps();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(row)).center());
    }

    // Position and size with the window frame included. At 96 dpi a frame 600 pixels wide gives
    // 9000.
    QRect outerTwips() const
    {
        const TwipScale s = window->scale();
        const QRect outer = window->frameGeometry();
        return {s.toTwipsX(outer.x()), s.toTwipsY(outer.y()), s.toTwipsX(outer.width()), s.toTwipsY(outer.height())};
    }

    // Text that is not a number, an unset entry included, reads as 0.
    int storedNumber(Setting setting) { return lobby.settings().text(setting).toInt(); }

    // The order matters: `lobby` is bound to what harness.create() returns, so the harness must be
    // constructed first. The main window is destroyed before the harness, and it owns the
    // create-game window, which `window` only points to.
    LobbyHarness harness;
    Lobby &lobby;
    std::unique_ptr<MainWindow> mainWindow;
    CreateGameWindow *window = nullptr;
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the one
// named without it. Every test has its own Fixture, so none depends on another's settings or
// files.
class TestCreateGameWindow : public QObject {
    Q_OBJECT

private slots:
    void opensOverTheMainWindowWithTheCoresContents()
    {
        Fixture f;
        CreateGameWindow *w = f.open();
        QVERIFY(w);
        QVERIFY(w->isModal());
        QCOMPARE(w->parentWidget(), f.mainWindow.get());
        // Copies of one QIcon share a cache key, so equal keys mean the same icon without
        // comparing pixels.
        QCOMPARE(w->windowIcon().cacheKey(), f.mainWindow->windowIcon().cacheKey());

        const MapList &maps = f.lobby.createGame().maps();
        QTreeWidget *list = f.maps();
        QCOMPARE(list->columnCount(), int(maps.headers().size()));
        // The number in the heading is the count of map files, here the Fixture's default of
        // three.
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("MMP files (3)"));
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(2)->text(0), description(2));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < list->columnCount(); ++column)
                QCOMPARE(list->topLevelItem(row)->text(column), maps.row(row).at(column));
        }
        // The chosen map stays marked while another control has the focus.
        const QPalette palette = list->palette();
        // Styles may use a paler highlight for a list without focus, so the two colour groups are
        // compared directly.
        QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));

        // The status box shows what the core collected, newest line in view.
        auto *status = f.control<QPlainTextEdit>("txtStatus");
        // The core ends its lines with CR LF, while the text box hands back plain line feeds.
        QCOMPARE(status->toPlainText(), f.lobby.createGame().status().text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QVERIFY(status->isReadOnly());
        // Without this check a text short enough to need no scrolling would pass the next one with
        // 0 equal to 0.
        QVERIFY(status->verticalScrollBar()->maximum() > 0);
        QTRY_COMPARE(status->verticalScrollBar()->value(), status->verticalScrollBar()->maximum());
    }

    // Each row gives the five stored texts, then the frame expected on opening.
    void placementOpensAsStored_data()
    {
        QTest::addColumn<QStringList>("stored"); // HostWindowState, HostHeight, HostWidth, HostLeft, HostTop
        QTest::addColumn<int>("left");           // twips of the outer frame; kAny: the window system's
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("maximised");
        // In this row and the next two, a height of 900 or a width of 6000 or 7000 is not used,
        // and the window opens at its default 11850 x 6500.
        QTest::newRow("height below the minimum") << QStringList{QStringLiteral("0"), QStringLiteral("900"), QString(), QString(), QString()}
                                                  << kAny << kAny << 11850 << 6500 << false;
        QTest::newRow("width below the minimum") << QStringList{QStringLiteral("0"), QString(), QStringLiteral("6000"), QString(), QString()}
                                                 << kAny << kAny << 11850 << 6500 << false;
        // An earlier version stored 7000 by default, which cut the status box.
        QTest::newRow("width of an earlier default") << QStringList{QStringLiteral("0"), QString(), QStringLiteral("7000"), QString(), QString()}
                                                     << kAny << kAny << 11850 << 6500 << false;
        // Stored on a larger screen: the window opens within this one.
        QTest::newRow("off the screen") << QStringList{QStringLiteral("0"), QStringLiteral("7200"), QStringLiteral("9000"),
                                                       QStringLiteral("90000"), QStringLiteral("-900")}
                                        << kRightEdge << 0 << 9000 << 7200 << false;
        // At 96 dpi these are a frame 600 x 480 pixels in size at position 40, 30. The row before
        // it stores the left edge at 6000 pixels and the top at -60: the window is moved to the
        // right edge and to 0 but keeps its size.
        QTest::newRow("all stored") << QStringList{QStringLiteral("0"), QStringLiteral("7200"), QStringLiteral("9000"),
                                                   QStringLiteral("600"), QStringLiteral("450")}
                                    << 600 << 450 << 9000 << 7200 << false;
        // State 2 is maximised and 0 is normal, the same numbers that closingStoresThePlacement()
        // expects to be written.
        QTest::newRow("maximised") << QStringList{QStringLiteral("2"), QStringLiteral("7200"), QStringLiteral("9000"), QString(), QString()}
                                   << kAny << kAny << kAny << kAny << true;
    }

    void placementOpensAsStored()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, maximised);
        Fixture f;
        // Must keep the order of the texts in the `stored` column, since the loop pairs them by
        // index.
        const Setting settings[] = {Setting::HostWindowState, Setting::HostHeight, Setting::HostWidth, Setting::HostLeft, Setting::HostTop};
        for (int i = 0; i < stored.size(); ++i)
            f.lobby.settings().setText(settings[i], stored.at(i));

        QVERIFY(f.open());
        QCOMPARE(f.window->isMaximized(), maximised);
        // A maximised frame depends on the screen, so there are no figures to compare.
        if (maximised)
            return;
        // The window system may apply the size a little after the window appears, hence the
        // retries; the message shows the size really reached.
        QTRY_VERIFY2(near(f.outerTwips().width(), width) && near(f.outerTwips().height(), height),
                     qPrintable(QStringLiteral("%1 x %2").arg(f.outerTwips().width()).arg(f.outerTwips().height())));
        if (left == kRightEdge) {
            // Compared in pixels against the area left free by panels and docks, with one pixel
            // allowed.
            const QRect screen = f.window->screen()->availableGeometry();
            QVERIFY(qAbs(f.window->frameGeometry().right() - screen.right()) <= 1);
            QVERIFY(near(f.outerTwips().y(), top));
        } else if (left != kAny) {
            QVERIFY(near(f.outerTwips().x(), left) && near(f.outerTwips().y(), top));
        }

        // The lists follow the outer size.
        const TwipScale s = f.window->scale();
        // The map list takes the outer size less fixed margins: a frame of 11850 x 6500 gives a
        // list of 11500 x 3050.
        QVERIFY(near(s.toTwipsX(f.maps()->width()), width - 350));
        QVERIFY(near(s.toTwipsY(f.maps()->height()), height - 3450));
        const int statusWidth = s.toTwipsX(f.control<QPlainTextEdit>("txtStatus")->width());
        // The status box gets what is left beyond 7100 twips: 4750 at a width of 11850 and 1900 at
        // 9000. The earlier default of 7000 would leave -100.
        QVERIFY(near(statusWidth, width > 7100 ? width - 7100 : 3495));
    }

    // Makes the window large first, so that the sizes kept later differ from those it opened with.
    void resizeLeavesWhatWouldNotFit()
    {
        Fixture f;
        QVERIFY(f.open());
        const TwipScale s = f.window->scale();
        QPlainTextEdit *status = f.control<QPlainTextEdit>("txtStatus");
        // resize() sets the area inside the frame, while the layout figures refer to the outer
        // size, so the frame's share is taken off each time.
        const QSize extra = f.window->frameGeometry().size() - f.window->size();
        f.window->resize(QSize(s.toPixelsX(12000), s.toPixelsY(8000)) - extra);
        // 12000 less 7100 leaves a status box of 4900 twips.
        QTRY_VERIFY(near(s.toTwipsX(status->width()), 12000 - 7100));
        QVERIFY(near(s.toTwipsX(f.maps()->width()), 12000 - 350));
        QVERIFY(near(s.toTwipsY(f.maps()->height()), 8000 - 3450));
        const QSize maps = f.maps()->size();

        // Too narrow for the status box, too low for the map list: both keep their sizes.
        f.window->resize(QSize(s.toPixelsX(6000), s.toPixelsY(3000)) - extra);
        // 6000 less 7100 and 3000 less 3450 are both negative, so neither size can follow. Waiting
        // for the list's new width of 5650 proves that the resize has been handled; otherwise the
        // unchanged sizes below could be read too early.
        QTRY_VERIFY(near(s.toTwipsX(f.maps()->width()), 6000 - 350));
        QCOMPARE(f.maps()->height(), maps.height());
        QVERIFY(near(s.toTwipsX(status->width()), 12000 - 7100));
    }

    void closingStoresThePlacement_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close box") << false;
        QTest::newRow("Escape") << true;
    }

    // Both ways of closing have to store the same figures.
    void closingStoresThePlacement()
    {
        QFETCH(bool, escape);
        Fixture f;
        QVERIFY(f.open());
        const TwipScale s = f.window->scale();
        const QSize extra = f.window->frameGeometry().size() - f.window->size();
        f.window->resize(QSize(s.toPixelsX(9000), s.toPixelsY(7200)) - extra);
        // move() places the frame's corner, not the inner area's, so the position can be compared
        // with outerTwips() without a correction.
        f.window->move(s.toPixelsX(600), s.toPixelsY(450));
        // Both the size and the position must have arrived before `before` is taken, since it is
        // the reference for reopening.
        QTRY_VERIFY(near(f.outerTwips().width(), 9000) && near(f.outerTwips().x(), 600));
        const QRect before = f.outerTwips();
        auto close = [&] {
            if (escape)
                QTest::keyClick(f.window, Qt::Key_Escape);
            else
                f.window->close();
        };
        close();
        QTRY_VERIFY(!f.window->isVisible());
        QCOMPARE(f.storedNumber(Setting::HostWindowState), 0);
        QVERIFY(near(f.storedNumber(Setting::HostWidth), 9000));
        QVERIFY(near(f.storedNumber(Setting::HostHeight), 7200));
        QVERIFY(near(f.storedNumber(Setting::HostLeft), 600));
        QVERIFY(near(f.storedNumber(Setting::HostTop), 450));

        // It comes back where it was, however thick the frame; maximised, only the state is stored.
        QVERIFY(f.open());
        // An exact comparison on purpose: a rounding error or a frame counted twice would let the
        // window creep a little at each opening.
        QTRY_COMPARE(f.outerTwips(), before);
        f.window->showMaximized();
        QTRY_VERIFY(f.window->isMaximized());
        // The width stored by the first close. Closing the maximised window must leave it, so that
        // the normal size is not lost.
        const QString width = f.lobby.settings().text(Setting::HostWidth);
        close();
        QTRY_VERIFY(!f.window->isVisible());
        QCOMPARE(f.storedNumber(Setting::HostWindowState), 2);
        QCOMPARE(f.lobby.settings().text(Setting::HostWidth), width);
    }

    // `executable` is gta2.exe, the current version, and `copies` are the files lying beside it.
    // The items come in order of version number, 9.6 before 10.3, although as text "10.3" would
    // come first and the last row also names it first.
    void versionChoices_data()
    {
        QTest::addColumn<QByteArray>("executable");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("current");
        QTest::newRow("no copies: the current version alone") << PeImageBuilder::build(10, 5, 0, 0) << QStringList{}
                                                              << QStringList{QStringLiteral("10.5")} << QStringLiteral("10.5");
        // The padded 9.6 does not count as the copy named 9.6.exe, so the current version is
        // missing from the list and its last item is chosen.
        QTest::newRow("current version not among the copies: the last")
            << fixed96Executable() << QStringList{QStringLiteral("9.6.exe"), QStringLiteral("10.3.exe")}
            << QStringList{QStringLiteral("9.6"), QStringLiteral("10.3")} << QStringLiteral("10.3");
        QTest::newRow("current version among the copies") << PeImageBuilder::build(9, 6, 0, 0) << QStringList{QStringLiteral("10.3.exe"), QStringLiteral("9.6.exe")}
                                                          << QStringList{QStringLiteral("9.6"), QStringLiteral("10.3")} << QStringLiteral("9.6");
    }

    void versionChoices()
    {
        QFETCH(QByteArray, executable);
        QFETCH(QStringList, copies);
        QFETCH(QStringList, items);
        QFETCH(QString, current);
        Fixture f;
        // Written before open(), as the list is expected to be complete when the window appears.
        f.write(QStringLiteral("gta2.exe"), executable);
        for (const QString &copy : copies)
            f.write(copy, "MZ");
        // The copies hold just the two letters "MZ" and no version information, so the items
        // expected here can only come from the file names.
        QVERIFY(f.open());
        auto *versions = f.control<QComboBox>("cboGTA2version");
        QVERIFY(!versions->isEditable());
        QStringList shown;
        for (int i = 0; i < versions->count(); ++i)
            shown << versions->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(versions->currentText(), current);
    }

    // The window is already open when the core changes the setting, and there is no waiting in the
    // checks: the box has to follow at once.
    void versionChoiceLockedWhileGta2Runs()
    {
        Fixture f;
        QVERIFY(f.open());
        auto *versions = f.control<QComboBox>("cboGTA2version");
        QVERIFY(versions->isEnabled());
        f.lobby.controls().setGta2VersionChoiceEnabled(false);
        QVERIFY(!versions->isEnabled());
        f.lobby.controls().setGta2VersionChoiceEnabled(true);
        QVERIFY(versions->isEnabled());
    }

    // Stored numbers count from 1 and rows from 0: "5" selects row 4, and "40" selects row 39 of
    // 40 maps. With only 12 maps "40" falls outside the list and the first row is taken, as it is
    // for "0".
    void storedMapIndexSelectsItsRow_data()
    {
        QTest::addColumn<int>("maps");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("row");
        QTest::newRow("beyond the list: the first") << 12 << QStringLiteral("40") << 0;
        QTest::newRow("zero: the first") << 12 << QStringLiteral("0") << 0;
        QTest::newRow("fifth") << 12 << QStringLiteral("5") << 4;
        QTest::newRow("last of a long list, scrolled into view") << 40 << QStringLiteral("40") << 39;
    }

    void storedMapIndexSelectsItsRow()
    {
        QFETCH(int, maps);
        QFETCH(QString, stored);
        QFETCH(int, row);
        Fixture f(maps);
        f.lobby.settings().setText(Setting::MapIndex, stored);
        QVERIFY(f.open());
        QTreeWidget *list = f.maps();
        QCOMPARE(list->topLevelItemCount(), maps);
        QTreeWidgetItem *item = list->topLevelItem(row);
        // Exactly one row may be selected, so the first row must not stay marked beside the stored
        // one.
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{item});
        QCOMPARE(f.selectedMap(), description(row));
        QCOMPARE(f.window->windowTitle(), captionFor(row));
        // The rectangle is relative to the viewport, so a row scrolled out of view would start
        // above 0 or end below the viewport's height.
        const QRect shown = list->visualItemRect(item);
        QVERIFY(shown.top() >= 0 && shown.bottom() < list->viewport()->height());
    }

    // The label and the caption must follow the selection however it changes: the click selects
    // row 2, then the Up key moves to row 1.
    void clickOnARowShowsItsMap()
    {
        Fixture f;
        QVERIFY(f.open());
        QCOMPARE(f.selectedMap(), description(0));
        f.clickRow(2);
        QCOMPARE(f.selectedMap(), description(2));
        QCOMPARE(f.window->windowTitle(), captionFor(2));
        QTest::keyClick(f.maps(), Qt::Key_Up);
        QCOMPARE(f.selectedMap(), description(1));
        QCOMPARE(f.window->windowTitle(), captionFor(1));
    }

    // The data folder exists and holds the sound bank but no map. The caption then has its own
    // wording, not captionFor() with an empty description.
    void emptyFolderOpensWithoutAMap()
    {
        Fixture f(0);
        QVERIFY(f.open());
        QCOMPARE(f.maps()->topLevelItemCount(), 0);
        QVERIFY(f.selectedMap().isEmpty());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Anywhere Lobby - create game"));
        QVERIFY(f.control<QPlainTextEdit>("txtStatus")->toPlainText().contains(QStringLiteral("You don't have any MMP files!")));
    }

    void slashIsRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("comment, typed") << QStringLiteral("txtComment") << false;
        QTest::newRow("comment, pasted") << QStringLiteral("txtComment") << true;
        QTest::newRow("Hamachi network, typed") << QStringLiteral("txtHamachiNetwork") << false;
        QTest::newRow("Hamachi network, pasted") << QStringLiteral("txtHamachiNetwork") << true;
        QTest::newRow("Hamachi password, typed") << QStringLiteral("txtHamachiPassword") << false;
    }

    // Typing delivers one character at a time and pasting the whole text at once, so a filter on
    // key presses alone would let the pasted slashes through.
    void slashIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(bool, pasted);
        Fixture f;
        QVERIFY(f.open());
        auto *edit = f.window->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->clear();
        edit->setFocus();
        if (pasted) {
            QGuiApplication::clipboard()->setText(QStringLiteral("a/b/c"));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, QStringLiteral("a/b/c"));
        }
        // Both slashes go and the letters stay. The cursor must end behind the "c", at 3, so that
        // further typing continues at the end.
        QCOMPARE(edit->text(), QStringLiteral("abc"));
        QCOMPARE(edit->cursorPosition(), 3);
    }

    // Types ten characters more than the box may hold; the surplus is dropped.
    void commentHoldsSixtyCharacters()
    {
        Fixture f;
        QVERIFY(f.open());
        auto *comment = f.control<QLineEdit>("txtComment");
        comment->clear();
        QTest::keyClicks(comment, QString(70, QLatin1Char('x')));
        QCOMPARE(comment->text().size(), 60);
    }

    void launchWhileGta2RunsKeepsTheWindowOpen_data()
    {
        QTest::addColumn<bool>("enter");
        QTest::newRow("button") << false;
        QTest::newRow("Enter in the comments box") << true;
    }

    // Enter in the comments box has to do the same as a click on the launch button.
    void launchWhileGta2RunsKeepsTheWindowOpen()
    {
        QFETCH(bool, enter);
        const QString line = QStringLiteral("GTA2 is already running.  Close GTA2 and the GTA2 network window and try again.");
        Fixture f;
        QVERIFY(f.open());
        // Set once the window is open, so the refusal comes from the launch and not from the
        // opening.
        f.harness.gta2->running = true;
        if (enter) {
            f.control<QLineEdit>("txtComment")->setFocus();
            QTest::keyClick(f.control<QLineEdit>("txtComment"), Qt::Key_Return);
        } else {
            QTest::mouseClick(f.control<QPushButton>("cmdLaunchGTA2"), Qt::LeftButton);
        }
        auto *status = f.control<QPlainTextEdit>("txtStatus");
        // The message must be the last line of the status box, and it also goes to the chat.
        QVERIFY(status->toPlainText().endsWith(line + QLatin1Char('\n')));
        QTRY_COMPARE(status->verticalScrollBar()->value(), status->verticalScrollBar()->maximum());
        QVERIFY(f.harness.chatContains(line));
        QVERIFY(f.window->isVisible());
        // Nothing was handed to the shell, so no second GTA2 was started.
        QVERIFY(f.harness.shell->opened.isEmpty());
    }

    // With Hamachi ticked (and running) the launch waits for the player's OK, then hosts on that network.
    void launchHostsAndTheEntriesComeBack()
    {
        // Declared before the Fixture, so that it is there when the lobby starts and outlives it
        // at the end.
        HamachiStandin hamachi;
        QVERIFY(hamachi.isReady());
        hamachi.setDaemonRunning(true);
        Fixture f;
        // Queued before the launch, which asks one OK/Cancel question; the count of prompts is
        // checked below.
        f.harness.prompter.okCancelAnswers.enqueue(true);
        QVERIFY(f.open());
        QTest::keyClicks(f.control<QLineEdit>("txtComment"), QStringLiteral("Friday deathmatch"));
        // Clicks near the left edge, on the box itself: a check box does not react to clicks in
        // the empty space beyond its label, where the widget's centre may lie.
        auto tick = [](QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
        tick(f.control<QCheckBox>("chkHostPassword"));
        QTest::keyClicks(f.control<QLineEdit>("txtHostPassword"), QStringLiteral("pw1"));
        tick(f.control<QCheckBox>("chkHamachi"));
        QTest::keyClicks(f.control<QLineEdit>("txtHamachiNetwork"), QStringLiteral("ournet"));
        QTest::keyClicks(f.control<QLineEdit>("txtHamachiPassword"), QStringLiteral("hp"));
        f.clickRow(1);

        QTest::mouseClick(f.control<QPushButton>("cmdLaunchGTA2"), Qt::LeftButton);
        // A launch that succeeds closes the window, unlike the refused launch and the
        // single-player test.
        QTRY_VERIFY(!f.window->isVisible());
        QVERIFY(f.harness.chatContains(
            QStringLiteral("Hamachi is currently open.  You will need to manually join/create the Hamachi network: ournet Password: hp")));
        QCOMPARE(f.harness.prompter.asked.size(), 1);
        QCOMPARE(f.lobby.protocol().hostedGame().hamachiNetwork, QStringLiteral("ournet"));
        QCOMPARE(f.harness.shell->opened.size(), 1);
        QCOMPARE(f.harness.shell->opened.first().file, f.harness.gta2Folder() + QStringLiteral("gta2.exe"));
        // Hosting passes -n to gta2.exe; the single-player test passes no parameters.
        QCOMPARE(f.harness.shell->opened.first().parameters, QStringLiteral("-n"));
        QCOMPARE(f.lobby.gta2().selectedMapFile(), mapName(1) + QStringLiteral(".mmp"));
        // The launch stores the placement just as closing by hand does. The text is compared here
        // because an unset entry would also read as the number 0.
        QCOMPARE(f.lobby.settings().text(Setting::HostWindowState), QStringLiteral("0"));

        // The second opening must show what was entered for the first, including the map chosen by
        // clicking row 1.
        QVERIFY(f.open());
        QVERIFY(f.control<QCheckBox>("chkHostPassword")->isChecked());
        QCOMPARE(f.control<QLineEdit>("txtHostPassword")->text(), QStringLiteral("pw1"));
        QCOMPARE(f.control<QLineEdit>("txtComment")->text(), QStringLiteral("Friday deathmatch"));
        QVERIFY(f.control<QCheckBox>("chkHamachi")->isChecked());
        QCOMPARE(f.control<QLineEdit>("txtHamachiNetwork")->text(), QStringLiteral("ournet"));
        QCOMPARE(f.control<QLineEdit>("txtHamachiPassword")->text(), QStringLiteral("hp"));
        QCOMPARE(f.selectedMap(), description(1));
    }

    // gta2.exe has the same bytes as 10.3.exe, so 10.3 is the current version. The list reads 9.6,
    // 10.3, and one press of Up moves from the second item to the first.
    void singlePlayerTestStartsGta2WithTheChosenMapAndVersion()
    {
        Fixture f;
        const QByteArray v103 = PeImageBuilder::build(10, 3, 0, 0);
        f.write(QStringLiteral("gta2.exe"), v103);
        f.write(QStringLiteral("10.3.exe"), v103);
        f.write(QStringLiteral("9.6.exe"), PeImageBuilder::build(9, 6, 0, 0));
        QVERIFY(f.open());
        auto *versions = f.control<QComboBox>("cboGTA2version");
        QCOMPARE(versions->currentText(), QStringLiteral("10.3"));
        QTest::keyClick(versions, Qt::Key_Up);
        QCOMPARE(versions->currentText(), QStringLiteral("9.6"));
        f.clickRow(2);

        QTest::mouseClick(f.control<QPushButton>("cmd1p"), Qt::LeftButton);
        QCOMPARE(f.harness.shell->opened.size(), 1);
        // The program started is still gta2.exe, not 9.6.exe; that the choice took effect shows in
        // the version label, which now says 9.6.
        QCOMPARE(f.harness.shell->opened.first().file, f.harness.gta2Folder() + QStringLiteral("gta2.exe"));
        QVERIFY(f.harness.shell->opened.first().parameters.isEmpty());
        QCOMPARE(f.lobby.gta2().versionLabel(), QStringLiteral("9.6"));
        // The single-player map is passed through the registry's Debug key. It is the .gmp named
        // inside the map's .mmp file, so row 2 gives "map02.gmp".
        const auto map = f.harness.gta2Registry->read(RegRoot::LocalMachine, QStringLiteral("software\\dma design ltd\\gta2\\Debug\\"),
                                                      QStringLiteral("mapname"));
        QVERIFY(map);
        QCOMPARE(map->data.toString(), mapName(2) + QStringLiteral(".gmp"));
        QVERIFY(f.window->isVisible()); // the test keeps the window for the next try
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestCreateGameWindow)
#include "tst_create_game_window.moc"
