// "Launch GTA2 Manager..." against windows and a shell that exist only in the test: a running manager
// is only brought forward, a missing one is started from the GTA2 folder, and every way it cannot be
// done ends in the one Red line.
#include "chat_colour_name.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_manager.h"
#include "lobby_harness.h"
#include "ui/main_window.h"

#include <QAction>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The same text is expected whether the window or the shell refuses, so the underlying reason set
// in a row must not reach the chat.
const QString kError = u"Error launching GTA2 Manager"_s;

} // namespace

class TestGta2Manager : public QObject {
    Q_OBJECT

private slots:
    void launch_data();
    void launch();
    void menuCommandLaunches();
};

void TestGta2Manager::launch_data()
{
    QTest::addColumn<QStringList>("windows");   // titles of the open windows
    QTest::addColumn<QString>("managerFile");   // created in the GTA2 folder; empty: none
    QTest::addColumn<bool>("noGta2Folder");
    QTest::addColumn<QString>("windowFailure"); // bringing to the front fails with this
    QTest::addColumn<QString>("shellFailure");  // opening fails with this
    QTest::addColumn<QStringList>("actions");   // done to windows
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("chatLine");      // Red; empty: none

    const QString manager = Gta2Manager::fileName();
    // The manager's file exists here as well, so an empty shell list shows that an open window
    // takes precedence over starting the program.
    QTest::newRow("running: brought to the front only")
        << QStringList{u"Network GTA2"_s, u"GTA2 Manager"_s} << manager << false << QString() << QString()
        << QStringList{u"front GTA2 Manager"_s} << false << QString();
    QTest::newRow("not running, file present: opened") << QStringList{u"Network GTA2"_s} << manager << false << QString()
                                                       << QString() << QStringList{} << true << QString();
    QTest::newRow("not running, no file") << QStringList{} << QString() << false << QString() << QString() << QStringList{}
                                          << false << kError;
    QTest::newRow("no GTA2 folder") << QStringList{} << QString() << true << QString() << QString() << QStringList{} << false
                                    << kError;
    // The file is present and the shell has no failure set, so falling back to a fresh start would
    // show up as an opened request.
    QTest::newRow("running but not brought forward: nothing started")
        << QStringList{u"GTA2 Manager"_s} << manager << false << u"The window has closed."_s << QString() << QStringList{}
        << false << kError;
    // "opened" stays true because the fake shell keeps the request it refuses; the row checks both
    // that request and the Red line.
    QTest::newRow("shell refuses") << QStringList{} << manager << false << QString() << u"Access is denied."_s
                                   << QStringList{} << true << kError;
}

void TestGta2Manager::launch()
{
    QFETCH(QStringList, windows);
    QFETCH(QString, managerFile);
    QFETCH(bool, noGta2Folder);
    QFETCH(QString, windowFailure);
    QFETCH(QString, shellFailure);
    QFETCH(QStringList, actions);
    QFETCH(bool, opened);
    QFETCH(QString, chatLine);

    LobbyHarness harness;
    Lobby &lobby = harness.create();
    harness.windows->titles = windows;
    harness.windows->failure = windowFailure;
    harness.shell->failure = shellFailure;
    // An empty file is enough, since the shell that would run it is a fake. The name is appended
    // directly, so gta2Folder() has to end in a separator.
    if (!managerFile.isEmpty()) {
        QFile file(harness.gta2Folder() + managerFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // This comes after create() because the setting belongs to the lobby object, and before the
    // launch that reads it.
    if (noGta2Folder)
        lobby.gta2().setFolder(QString());

    lobby.launchGta2Manager();

    QCOMPARE(harness.windows->actions, actions);
    // The count is compared first because first() below needs a non-empty list.
    QCOMPARE(harness.shell->opened.size(), opened ? 1 : 0);
    if (opened) {
        const ShellLauncher::Request &request = harness.shell->opened.first();
        QCOMPARE(request.verb, u"Open"_s);
        QCOMPARE(request.file, harness.gta2Folder() + u"GTA2MA~1.EXE"_s);
        QCOMPARE(request.parameters, QString());
        QCOMPARE(request.folder, harness.gta2Folder());
        QCOMPARE(request.show, ShellLauncher::ShowMode::Normal);
    }
    // Rows without a chat line demand silence; on failure the unexpected lines are printed.
    if (chatLine.isEmpty()) {
        QVERIFY2(harness.chat.isEmpty(), qPrintable(harness.chatTexts().join(u'\n')));
    } else {
        QCOMPARE(harness.chat.size(), 1);
        QCOMPARE(harness.chat[0].text, chatLine);
        // Comparing names instead of colour values makes a mismatch readable in the test log.
        QCOMPARE(chatColourName(harness.chat[0].colour), chatColourName(ChatColour::Red));
    }
}

// F8 / Tools > "Launch GTA2 Manager..." in the main window runs the command.
void TestGta2Manager::menuCommandLaunches()
{
    LobbyHarness harness;
    Lobby &lobby = harness.create();
    // With the manager's window already open, the command ends in a single "front" action and
    // needs no file in the GTA2 folder.
    harness.windows->titles = {u"GTA2 Manager"_s};
    MainWindow window(lobby.face());
    QAction *command = nullptr;
    // The action is found by its visible text, including the & that marks the mnemonic. If the
    // text changes, command stays null and QVERIFY stops the test before it is dereferenced.
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == u"Launch GTA2 &Manager..."_s)
            command = action;
    }
    QVERIFY(command);
    // The shortcut is checked as a property, because trigger() runs the action without any key
    // press.
    QCOMPARE(command->shortcut(), QKeySequence(Qt::Key_F8));
    command->trigger();
    QCOMPARE(harness.windows->actions, QStringList{u"front GTA2 Manager"_s});
}

// MainWindow is a widget, so this test needs the full application object that QTEST_MAIN creates,
// not the guiless variant.
QTEST_MAIN(TestGta2Manager)
#include "tst_gta2_manager.moc"
