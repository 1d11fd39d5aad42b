// Every window shows its texts in full at its default size: each label, button, check box, group box
// title and column header has the room its text needs by its own font, no two sibling controls
// overlap, and every control lies inside its window. Once with the desktop's default font and once
// with a wide one; the scale comes from QT_SCALE_FACTOR (the test runs at 1, 1.5 and 2).
#include "lobby_harness.h"

#include "common/flag_images.h"
#include "core/lobby.h"
#include "gta2/create_game.h"
#include "ui/about_dialog.h"
#include "ui/create_game_window.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + u" \""_s + widget->objectName() + u'"';
}

// What does not fit in `window`, one line each.
QStringList misfits(QWidget *window)
{
    QStringList found;
    const QRect inside = window->rect();
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (!inside.contains(placed))
            found << nameOf(widget) + u" lies outside its window"_s;
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        const auto *label = qobject_cast<QLabel *>(widget);
        const bool needsItsHint = (button && !button->text().isEmpty()) || (label && !label->wordWrap() && !label->text().isEmpty())
                                  || qobject_cast<QLineEdit *>(widget);
        if (needsItsHint) {
            const QSize hint = widget->sizeHint();
            const bool wide = qobject_cast<QLineEdit *>(widget) == nullptr && widget->width() < hint.width();
            if (wide || widget->height() < hint.height())
                found << nameOf(widget) + u" is %1x%2, its text needs %3x%4"_s.arg(widget->width()).arg(widget->height()).arg(hint.width()).arg(hint.height());
        }
        if (const auto *group = qobject_cast<QGroupBox *>(widget); group && !group->title().isEmpty()) {
            const int needed = group->fontMetrics().horizontalAdvance(QString(group->title()).remove(u'&')) + 16;
            if (group->width() < needed)
                found << nameOf(widget) + u" title needs %1, has %2"_s.arg(needed).arg(group->width());
        }
        if (const auto *header = qobject_cast<QHeaderView *>(widget); header && header->orientation() == Qt::Horizontal) {
            for (int section = 0; section < header->count(); ++section) {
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
        QList<QWidget *> siblings;
        for (QObject *child : parent->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && w->isVisibleTo(window) && !w->isWindow())
                siblings << w;
        for (int i = 0; i < siblings.size(); ++i)
            for (int j = i + 1; j < siblings.size(); ++j)
                if (siblings[i]->geometry().intersects(siblings[j]->geometry()))
                    found << nameOf(siblings[i]) + u" overlaps "_s + nameOf(siblings[j]);
    }
    return found;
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
    for (const QString &font : {QString(), u"DejaVu Sans,11"_s})
        for (const QString &window : {u"main"_s, u"create game"_s, u"settings"_s, u"about"_s})
            QTest::newRow(qPrintable(window + u", "_s + (font.isEmpty() ? u"default font"_s : font))) << window << font;
}

void WindowsFitTextTest::fits()
{
    QFETCH(QString, window);
    QFETCH(QString, font);
    const QFont before = QApplication::font();
    if (!font.isEmpty()) {
        QFont wide;
        wide.fromString(font);
        QApplication::setFont(wide);
    }
    LobbyHarness harness;
    Lobby &lobby = harness.create();
    MainWindow main(lobby);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QWidget *checked = &main;
    std::unique_ptr<QWidget> own;
    if (window == u"create game"_s) {
        QSignalSpy shown(&lobby.createGame(), &CreateGame::showRequested);
        lobby.createGame().open();
        QTRY_COMPARE(shown.size(), 1);
        checked = main.findChild<CreateGameWindow *>();
        QVERIFY(checked);
        QTRY_VERIFY(checked->isVisible());
    } else if (window == u"settings"_s) {
        static FlagImages flags;
        own = std::make_unique<SettingsDialog>(lobby, flags, &main);
        own->show();
        checked = own.get();
    } else if (window == u"about"_s) {
        own = std::make_unique<AboutDialog>(u"https://anywherelobby.example.org"_s, &main);
        own->show();
        checked = own.get();
    }
    QVERIFY(QTest::qWaitForWindowExposed(checked));
    const QStringList found = misfits(checked);
    QApplication::setFont(before);
    QVERIFY2(found.isEmpty(), qPrintable(u"\n"_s + found.join(u'\n')));
}

QTEST_MAIN(WindowsFitTextTest)
#include "tst_windows_fit_text.moc"
