// Clicks on the main window's two lists: a game asks its host to join, a player's name starts a
// private message to that player.
#include "signed_in_lobby.h"

#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "irc/roster.h"
#include "protocol/games_list.h"
#include "ui/main_window.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Opening a file for writing does not create its folders, so the path is made first; the audio
// files below need this.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The row is scrolled into view first, because visualRect is in viewport coordinates and a click
// outside the viewport would miss. The event goes to the viewport, which is where an item view
// takes its mouse input.
void clickRow(QTreeView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace

class TestListClicks : public QObject {
    Q_OBJECT

private slots:
    void clickingAGameAsksItsHost()
    {
        SignedInLobby f;
        QVERIFY(f.signIn({u"Tester"_s, u"Sam"_s, u"Host"_s}));
        Lobby &lobby = f.lobby();
        lobby.player().setBehindRouter(false);
        const QString data = f.harness.gta2Folder() + u"data/"_s;
        writeFile(data + u"wil.mmp"_s, "[MapFiles]\r\nGMPFile = a\r\nSTYFile = b\r\nSCRFile = c\r\nDescription = Big city\r\n");
        writeFile(data + u"audio/wil.raw"_s, "sound");
        writeFile(data + u"audio/wil.sdt"_s, "bank");
        MainWindow window(lobby.face());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Two hosts announce games, so the test also shows that the click picks the right row and
        // not just the sole one.
        f.notice(u"Sam"_s, u"#gta2lb"_s, u"LB"_s + lobby.gta2().versionCode() + u"SI-N other.mmpOther/1.491/-/-/"_s);
        f.notice(u"Host"_s, u"#gta2lb"_s, u"LB"_s + lobby.gta2().versionCode() + u"SI-N wil.mmpBig city/1.491/-/-/"_s);
        // Empties the record of sent lines, so that the check below sees only what the click
        // causes.
        f.takeSent();

        clickRow(window.gamesView(), lobby.games().rowOf(u"Host"_s));
        QCOMPARE(f.takeSent(), QStringList{u"NOTICE Host :1.491J"_s});
    }

    void clickingAPlayerStartsAPrivateMessage()
    {
        SignedInLobby f;
        QVERIFY(f.signIn({u"Tester"_s, u"Sam"_s}));
        MainWindow window(f.lobby().face());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The unfinished text must be replaced, not extended, by the click.
        window.chatInput()->setText(u"half a sentence"_s);

        clickRow(window.playersView(), f.lobby().roster().rowOf(u"Sam"_s));
        QLineEdit *input = window.chatInput();
        QCOMPARE(input->text(), u"/msg Sam "_s);
        // The caret stands after the trailing space, ready for the message.
        QCOMPARE(input->cursorPosition(), int(input->text().size()));
        QTRY_VERIFY(input->hasFocus());
    }
};

QTEST_MAIN(TestListClicks)
#include "tst_list_clicks.moc"
