// Every window shows its texts in full at its default size: each label, button, check box, group box
// title and column header has the room its text needs by its own font, no two sibling controls
// overlap, and every control lies inside its window. The games list shows every column, wide enough
// for its usual content, without a scroll bar. Once with the desktop's default font and once with a
// wide one; the scale comes from QT_SCALE_FACTOR (the test runs at 1, 1.5 and 2 of a 1366x768 screen).
#include "lobby_harness.h"

#include "common/flag_images.h"
#include "core/lobby.h"
#include "gta2/create_game.h"
#include "protocol/game_entry.h"
#include "protocol/games_list.h"
#include "settings/lobby_settings_store.h"
#include "ui/about_dialog.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"
#include "ui/setup_check_dialog.h"
#include "ui/ui_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one window of the lobby at a time and measures its laid-out controls against the room
// their own fonts and size hints ask for. The data function pairs fonts with windows; for each row
// the test sets the font, creates a lobby and its main window, opens the window named in the row
// and waits until it is on screen. The checks return plain text lines rather than failing at once,
// so one failure shows every misfit of that window together. The main window is created for every
// row, because the other windows and questions are opened from it or with it as parent.
QString nameOf(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u" \""_s + widget->objectName() + u'"';
}

// What does not fit in `window`, one line each.
QStringList misfits(QWidget *window)
{
    QStringList found;
    const QRect inside = window->rect();
    // The search goes through all levels, so parts Qt makes itself, such as viewports and scroll
    // bars, are measured too. They may have no object name, which is why messages carry the class
    // name as well.
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Controls on a hidden page are skipped, and so are child windows: a dialog can have this
        // window as its parent without lying inside it.
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        // Position within the window, not within the parent: a control at (10, 20) in a frame at
        // (100, 50) gives (110, 70).
        const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!inside.contains(placed))
            found << nameOf(widget) + u" lies outside its window"_s;
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        const auto *label = qobject_cast<QLabel *>(widget);
        // A word-wrapped label is left out because its size hint is only a preferred shape; it can
        // show the same text narrower and taller.
        const bool needsItsHint = (button && !button->text().isEmpty()) || (label && !label->wordWrap() && !label->text().isEmpty())
                                  || qobject_cast<QLineEdit *>(widget);
        if (needsItsHint) {
            const QSize hint = widget->sizeHint();
            // A line edit scrolls its text, so its hint's width is no requirement and only its
            // height counts.
            const bool wide = qobject_cast<QLineEdit *>(widget) == nullptr && widget->width() < hint.width();
            if (wide || widget->height() < hint.height())
                found << nameOf(widget) + u" is %1x%2, its text needs %3x%4"_s.arg(widget->width()).arg(widget->height()).arg(hint.width()).arg(hint.height());
        }
        if (const auto *group = qobject_cast<QGroupBox *>(widget); group && !group->title().isEmpty()) {
            // The ampersand marks the shortcut letter and is not drawn, so it must not count. A
            // title 84 pixels wide needs 100.
            const int needed = group->fontMetrics().horizontalAdvance(QString(group->title()).remove(u'&')) + 16;
            if (group->width() < needed)
                found << nameOf(widget) + u" title needs %1, has %2"_s.arg(needed).arg(group->width());
        }
        if (const auto *header = qobject_cast<QHeaderView *>(widget); header && header->orientation() == Qt::Horizontal) {
            for (int section = 0; section < header->count(); ++section) {
                // A hidden section has size 0 and would otherwise be reported as too narrow.
                if (header->isSectionHidden(section))
                    continue;
                const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
                const int needed = header->fontMetrics().horizontalAdvance(text) + 12;
                if (header->sectionSize(section) < needed)
                    found << nameOf(widget) + u" column \"%1\" needs %2, has %3"_s.arg(text).arg(needed).arg(header->sectionSize(section));
            }
        }
    }
    // Siblings that cover each other (a frame's own children are looked at as its siblings).
    for (QWidget *parent : QList<QWidget *>{window} + widgets) {
        // Only children of the same parent are compared, since geometry() is relative to the
        // parent.
        QList<QWidget *> siblings;
        for (QObject *child : parent->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && w->isVisibleTo(window) && !w->isWindow())
                siblings << w;
        // Starting at i + 1 takes each pair once and no control against itself. Controls that
        // merely touch pass: one at x 0 with width 10 does not intersect one at x 10.
        for (int i = 0; i < siblings.size(); ++i)
            for (int j = i + 1; j < siblings.size(); ++j)
                if (siblings[i]->geometry().intersects(siblings[j]->geometry()))
                    found << nameOf(siblings[i]) + u" overlaps "_s + nameOf(siblings[j]);
    }
    return found;
}

// A game as the list usually shows one: a 15-character nick, a version, a three-digit ping.
GameEntry usualGame()
{
    GameEntry game;
    game.host = u"Sgt_Vercetti_99"_s;
    game.locked = u"Y"_s;
    game.version = u"11.44"_s;
    game.ping = u"999"_s;
    game.country = u"Netherlands"_s;
    game.mapDescription = u"Downtown District"_s;
    game.mmpFile = u"wil.mmp"_s;
    game.hamachi = u"-"_s;
    game.comment = u"-"_s;
    game.lobbyVersion = u"1.491"_s;
    return game;
}

// What the games list cannot show without scrolling sideways.
QStringList hiddenColumns(const QTreeView *games)
{
    QStringList found;
    const QHeaderView *header = games->header();
    // The viewport is what remains beside the frame and a vertical scroll bar, so it is the width
    // the columns really have.
    if (header->length() > games->viewport()->width())
        found << u"the games list needs %1 for its columns, shows %2"_s.arg(header->length()).arg(games->viewport()->width());
    QStyleOptionViewItem option;
    // initFrom() fills in the view's font and state but not the icon size, which the delegate
    // needs to allow for a cell's icon.
    option.initFrom(games);
    option.decorationSize = games->iconSize();
    for (int row = 0; row < games->model()->rowCount(); ++row) {
        for (int column = 0; column < header->count(); ++column) {
            const QModelIndex cell = games->model()->index(row, column);
            const int needed = games->itemDelegateForIndex(cell)->sizeHint(option, cell).width();
            if (needed > header->sectionSize(column))
                found << u"games column %1 needs %2 for \"%3\", has %4"_s.arg(column).arg(needed).arg(cell.data().toString()).arg(header->sectionSize(column));
        }
    }
    return found;
}

// Gives null until a question is on screen, so the caller can keep asking in a QTRY_VERIFY.
QWidget *openedDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && (qobject_cast<QInputDialog *>(widget) || qobject_cast<QMessageBox *>(widget)))
            return widget;
    return nullptr;
}

} // namespace

class WindowsFitTextTest : public QObject {
    Q_OBJECT

private slots:
    void fits_data();
    void fits();
};

void WindowsFitTextTest::fits_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("font"); // empty: the desktop's default
    // Two fonts times seven windows make 14 rows.
    for (const QString &font : {QString(), u"DejaVu Sans,11"_s})
        for (const QString &window : {u"main"_s, u"create game"_s, u"settings"_s, u"about"_s, u"setup check"_s, u"password question"_s, u"Hamachi question"_s})
            QTest::newRow(qPrintable(window + u", "_s + (font.isEmpty() ? u"default font"_s : font))) << window << font;
}

void WindowsFitTextTest::fits()
{
    QFETCH(QString, window);
    QFETCH(QString, font);
    // The font belongs to the whole application and would carry over into the next row.
    const QFont before = QApplication::font();
    if (!font.isEmpty()) {
        QFont wide;
        wide.fromString(font);
        QApplication::setFont(wide);
    }
    LobbyHarness harness;
    Lobby &lobby = harness.create();
    lobby.settings().setDisplayText(u"WindowState"_s, u"0"_s); // the default size, not maximised
    // Without a row, hiddenColumns() would have no cells to measure and would check only the
    // header's length.
    QVERIFY(lobby.games().upsertGame(usualGame()));
    MainWindow main(lobby.face());
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget *checked = &main;
    // Declared after the main window and so destroyed before it: the dialog leaves its parent's
    // child list first and is not deleted twice.
    std::unique_ptr<QWidget> own;
    UiPrompter prompter;
    prompter.setParentWidget(&main);
    if (window == u"create game"_s) {
        // The spy must exist before open(), or a signal sent during that call would be missed.
        QSignalSpy shown(&lobby.createGame(), &CreateGame::showRequested);
        lobby.createGame().open();
        QTRY_COMPARE(shown.size(), 1);
        checked = main.findChild<CreateGameWindow *>();
        QVERIFY(checked);
        QTRY_VERIFY(checked->isVisible());
    } else if (window == u"settings"_s) {
        // Static, so that it outlives the dialog that is given it and is made only once for all
        // rows.
        static FlagImages flags;
        own = std::make_unique<SettingsDialog>(lobby.face(), flags, &main);
        own->show();
        checked = own.get();
    } else if (window == u"about"_s) {
        own = std::make_unique<AboutDialog>(u"https://anywherelobby.example.org"_s, &main);
        own->show();
        checked = own.get();
    } else if (window == u"setup check"_s) {
        own = std::make_unique<SetupCheckDialog>(lobby.face(), &main);
        own->show();
        checked = own.get();
        auto *summary = checked->findChild<QLabel *>(u"lblSetupCheckSummary"_s);
        // The text is measured only once the summary has reached its closing words.
        QTRY_VERIFY(summary->text().endsWith(u"found."_s));
    } else if (window == u"password question"_s) {
        prompter.askPassword(u"Anywhere Lobby - Game is locked"_s, u"What's the password?"_s, {});
        // The assignment is meant: each retry looks again, and the dialog found stays in checked.
        QTRY_VERIFY((checked = openedDialog()));
    } else if (window == u"Hamachi question"_s) {
        prompter.askOkCancel(u"Anywhere Lobby"_s, u"Click OK when Hamachi has finished loading and logging in."_s, {});
        QTRY_VERIFY((checked = openedDialog()));
    }
    QVERIFY(QTest::qWaitForWindowExposed(checked));
    QStringList found = misfits(checked);
    // A wide 11-point font makes the list wider than the screen: it scrolls then.
    if (checked == &main && font.isEmpty())
        found << hiddenColumns(main.gamesView());
    // Put back ahead of the check, because a failing QVERIFY2 returns from the function at once.
    QApplication::setFont(before);
    QVERIFY2(found.isEmpty(), qPrintable(u"\n"_s + found.join(u'\n')));
}

QTEST_MAIN(WindowsFitTextTest)
#include "tst_windows_fit_text.moc"
