// The settings dialog driven through its widgets against the real settings store: what it loads, what
// OK stores (the password protected) also when GTA2's registry cannot take the player name, that
// Cancel, Esc and the close box store nothing, the sound and folder choices, the ping box, the country
// from the locale and the first start.
#include "common/country_table.h"
#include "core/lobby.h"
#include "gta2/gta2_install.h"
#include "gta2/gta2_starter.h"
#include "gta2/host_offer.h"
#include "irc/irc_session.h"
#include "lobby_harness.h"
#include "protocol/alert_sound_player.h"
#include "protocol/alerts.h"
#include "settings/lobby_settings_store.h"
#include "ui/main_window.h"
#include "ui/settings_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

// Path relative to RegRoot::LocalMachine, which the seeding and the later reads of PlayerName pass
// beside it.
const QString kGta2NetworkKey = QStringLiteral("software\\dma design ltd\\gta2\\network");

// The chat line after an OK whose player name GTA2's registry did not take.
#ifdef Q_OS_WIN
const QString kKeptNameLine = QStringLiteral(
    "Your settings are stored. Windows refused to write GTA2's player name into GTA2's settings; it is kept and will be written before "
    "GTA2 starts. If this is a registry related error then try logging in to windows as administrator.");
#else
const QString kKeptNameLine = QStringLiteral(
    "Your settings are stored. GTA2's player name will be written into GTA2's settings once its Wine prefix can be used: install "
    "Wine if it is missing, then run GTA2 once with Wine to make the prefix, or set WINEPREFIX to the prefix that holds GTA2.");
#endif

// OK switches the chat's time stamps on as the box says; the line after it may carry one.
QString withoutTimeStamp(QString line)
{
    // The pattern is anchored to the start, so a time later in the text stays: "12:34:56 - Your
    // settings" becomes "Your settings", and a line without a stamp comes back unchanged. The
    // static expression is built once, on the first call.
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d - "));
    return line.remove(stamp);
}

// One environment variable changed (nullopt: unset) while this lives.
class EnvironmentChange {
public:
    // The old value is read in the initialiser list, before the body changes the variable. The
    // name is kept as a bare pointer and used again by the destructor, so it must outlive the
    // object; the callers pass string literals.
    EnvironmentChange(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        // Unset and empty are different states for a program that asks whether a variable is
        // there, so nullopt removes the variable instead of giving it an empty text.
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    // Locals die in reverse order, so whatever is declared after this object is destroyed while
    // the change still holds. firstStartWithoutUsableWine relies on that: its harness is declared
    // after the three changes.
    ~EnvironmentChange()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would put the old value back a second time, possibly after a later change to the same
    // variable.
    EnvironmentChange(const EnvironmentChange &) = delete;
    EnvironmentChange &operator=(const EnvironmentChange &) = delete;

private:
    const char *m_name;
    // nullopt: the variable was not set before. An empty array: it was set, to nothing. The
    // destructor needs the difference to restore the right one.
    std::optional<QByteArray> m_old;
};

// Makes no sound: it appends the path to a list that belongs to someone else. The player itself is
// moved into the harness, so the test reads the list and not the player.
class RecordingPlayer : public AlertSoundPlayer {
public:
    explicit RecordingPlayer(QStringList *list) : m_played(list) {}
    void play(const QString &path) override { *m_played << path; }

private:
    QStringList *m_played;
};

// A lobby with a few stored values of GTA2's and its main window shown.
class Fixture {
public:
    // "%HOME%" in a stored value stands for the lobby's own folder.
    explicit Fixture(const QList<QPair<QString, QString>> &stored = {})
    {
        // The structured binding copies the pair, so replace() may change the value in place
        // although the list is const. The presets go in before create(), so that the lobby finds
        // them when it is made.
        for (auto [name, value] : stored)
            harness.presetSetting(name, value.replace(QStringLiteral("%HOME%"), harness.homeFolder()));
        // Handed over before create(), like the presets.
        harness.soundPlayer = std::make_unique<RecordingPlayer>(&played);
        Lobby &l = harness.create();
        // Gives the second server row a fingerprint of 64 characters. The load test expects it
        // shown as its first five characters, an ellipsis and its last two, while the stored text
        // keeps its full length.
        l.session().setServer(1, QStringLiteral("irc.two.example:+6697 sha256=") + QString(64, QLatin1Char('A')) + QStringLiteral(" (Netherlands)"));
        // "Ped" is the starting point of several tests: the dialog loads it as GTA2's player name,
        // a refused write leaves it in place, and the first start offers it as the user name.
        harness.gta2Registry->write(RegRoot::LocalMachine, kGta2NetworkKey, QStringLiteral("PlayerName"), {RegType::Sz, QStringLiteral("Ped")});
        window = std::make_unique<MainWindow>(l.face());
        window->show();
        // Keyboard focus goes to a widget of the active window, so the key clicks of the tests
        // depend on this.
        QApplication::setActiveWindow(window.get());
    }

    Lobby &lobby() { return harness.lobby(); }
    LobbySettingsStore &store() { return harness.lobby().settings(); }

    // F4 opens it, as Tools > Settings... does.
    SettingsDialog *open()
    {
        // A dialog opened earlier may be the active window by now; F4 has to go to the main window
        // again.
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F4);
        SettingsDialog *dialog = window->settingsDialog();
        // QVERIFY returns without a value and so cannot be used in a function that returns one.
        // qFatal ends the whole run instead, which is why callers may use the result without a
        // null check.
        if (!dialog)
            qFatal("F4 opened no settings dialog");
        return dialog;
    }

    // A file that cannot be opened gives an empty array, the same as an empty file. Comparing two
    // results therefore shows whether the content changed, not whether the file exists.
    QByteArray storedFile() const
    {
        QFile file(harness.settingsFolder() + QStringLiteral("settings.reg"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Members are destroyed in reverse order, so the window goes before the harness that holds the
    // lobby whose face it was built from.
    LobbyHarness harness;
    QStringList played;
    std::unique_ptr<MainWindow> window;
};

// Searches the whole tree below the dialog by object name and by type, so a widget of that name
// but of another class also ends the run. The dialog owns the result: the pointer is dead once the
// dialog has been deleted.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// Creates an empty file, or empties one that exists. The folder must already be there, otherwise
// the open fails and false is returned. The file is closed when the function returns.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Goes through key events and not setText(), so that the box reacts as it does to typing.
// pingBoxFallsBackTo150 depends on this for its length limit and its correction.
void retype(QLineEdit *edit, const QString &text)
{
    // What is typed replaces the selection, as it does for a player.
    edit->setFocus();
    edit->selectAll();
    // keyClicks() with an empty text sends no key at all and would leave the old content standing,
    // so the selection is deleted with a key of its own.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// A non-editable combo box finds a row by its first letters typed.
void typeRow(QComboBox *box, const QString &start)
{
    // Letters that follow each other quickly are joined into one search text, so "Sloven" finds
    // Slovenia and does not stop at Slovakia, which shares its first four letters. A pause between
    // the letters would start a new search.
    box->setFocus();
    QTest::keyClicks(box, start);
}

// Space flips the box and does not set it, so the result depends on what the dialog loaded.
void toggle(QCheckBox *box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

// The button's handler runs inside this call. A box that the test wants to answer afterwards must
// therefore be opened without blocking, or the call would not return to the test.
void click(QWidget *dialog, const char *button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

// Types a file name into the open-file dialog that "..." opened (it starts in the folder of the row's
// sound) and confirms it; an empty name cancels.
bool answerFileDialog(QWidget *dialog, const QString &path)
{
    // Filled in by the lambda below while it polls, and valid after the wait has succeeded.
    QFileDialog *files = nullptr;
    if (!QTest::qWaitFor([&] { return (files = dialog->findChild<QFileDialog *>(QStringLiteral("dlgSoundFile"))) && files->isVisible(); }))
        return false;
    // Title and filter are checked here, so each use of the "..." buttons in these tests covers
    // them. The false goes back to the caller, whose QVERIFY reports it at its own line.
    if (files->windowTitle() != QLatin1String("Select a wave file:") || files->nameFilters() != QStringList{QStringLiteral("Wave Files (*.wav)")})
        return false;
    // An empty path leads to Esc and then to the same final wait as a confirmed name.
    if (path.isEmpty()) {
        QTest::keyClick(files, Qt::Key_Escape);
    } else {
        // These are object names inside Qt's own file dialog. A native dialog of the platform has
        // no such child widgets, and the function would return false.
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!name || !buttons || !buttons->button(QDialogButtonBox::Open))
            return false;
        // The callers give a bare name such as "join.wav", which the dialog resolves against the
        // folder it was opened in. They create the file before they call this function.
        QTest::keyClicks(name, path);
        // The name's completion list may be up and take Return: the Open button confirms.
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    }
    // Waits until the dialog object is gone and not merely hidden. soundChoice opens a second one
    // under the same name and would otherwise find the old one.
    return QTest::qWaitFor([&] { return !dialog->findChild<QFileDialog *>(QStringLiteral("dlgSoundFile")); });
}

} // namespace

// Qt Test runs the private slots in order; a slot ending in _data supplies the rows for the slot
// of the same name, which runs once for each row. Every run builds its own lobby, so no test
// depends on what an earlier one stored.
class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void loadShowsTheStoredValues()
    {
        // Most values differ from what the dialog shows when nothing is stored. Location1 and the
        // word alert are left out on purpose of the checks below, which expect them to follow the
        // country and the user name.
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")},
                   {QStringLiteral("Country"), QStringLiteral("AW")},
                   {QStringLiteral("Location2"), QStringLiteral("NL")},
                   {QStringLiteral("ServerNum"), QStringLiteral("1")},
                   {QStringLiteral("Ping"), QStringLiteral("0095")},
                   {QStringLiteral("Flash2"), QStringLiteral("0")},
                   {QStringLiteral("chkSoundJoin"), QStringLiteral("0")},
                   {QStringLiteral("timestamp"), QStringLiteral("0")},
                   {QStringLiteral("ConnectOnStartup"), QStringLiteral("1")},
                   {QStringLiteral("PingHost"), QStringLiteral("1")}});
        // Presets are plain text, but the dialog expects a protected password, so it is written
        // through the store. This must come before open(), which loads the value and passes it to
        // the session.
        f.store().writeProtected(QStringLiteral("Password"), QStringLiteral("s3cret"));
        SettingsDialog *d = f.open();
        QVERIFY(d && d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("Anywhere Lobby settings"));

        QCOMPARE(child<QLineEdit>(d, "txtPreferedUsername")->text(), QStringLiteral("Sam"));
        QLineEdit *password = child<QLineEdit>(d, "txtIRCPassword");
        QCOMPARE(password->text(), QStringLiteral("s3cret"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(d, "txtGTA2name")->text(), QStringLiteral("Ped"));
        // The box may show the separators of the platform, while the harness gives its folder with
        // forward slashes; both sides are brought to the same form.
        QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(d, "txtGTA2folder")->text()), f.harness.gta2Folder());
        QComboBox *country = child<QComboBox>(d, "imgcboCountry");
        QCOMPARE(country->currentText(), QStringLiteral("Aruba - AW"));
        for (const char *name : {"imgcboCountry", "imgcboLocation1", "imgcboLocation2"}) {
            QComboBox *box = child<QComboBox>(d, name);
            QCOMPARE(box->count(), 247);
            QVERIFY(!box->itemIcon(box->currentIndex()).isNull());
            QVERIFY(!box->itemIcon(box->count() - 1).isNull());
            // The widest name fits beside its flag.
            int widest = 0;
            for (int row = 0; row < box->count(); ++row)
                widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(row)));
            // The box name is the failure message, since the same check runs for three boxes.
            QVERIFY2(box->width() >= widest + box->iconSize().width(), name);
        }
        // Location 1 follows the country when none is stored.
        QCOMPARE(child<QComboBox>(d, "imgcboLocation1")->currentText(), QStringLiteral("Aruba - AW"));
        QCOMPARE(child<QComboBox>(d, "imgcboLocation2")->currentText(), QStringLiteral("Netherlands - NL"));
        QComboBox *server = child<QComboBox>(d, "cboServer");
        QCOMPARE(server->count(), 2);
        QCOMPARE(server->currentIndex(), 1);
        // A trusted fingerprint is shortened, so that the description shows.
        QCOMPARE(server->itemText(1), QStringLiteral("irc.two.example:+6697 sha256=AAAAA\u2026AA (Netherlands)"));
        // The stored "0095" is read as a number and shown without its leading zeros.
        QCOMPARE(child<QLineEdit>(d, "txtPing")->text(), QStringLiteral("95"));
        // No word alert is stored, so the box offers the user name.
        QCOMPARE(child<QLineEdit>(d, "txtWordAlert")->text(), QStringLiteral("Sam"));
        // Flash2 has a stored 0, while Flash1 has nothing stored and is on. The sound boxes below
        // show the same pair; chkNETPANEL and chkReconnect are off when nothing is stored.
        QVERIFY(!child<QCheckBox>(d, "chkFlash2")->isChecked());
        QVERIFY(child<QCheckBox>(d, "chkFlash1")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "chkSoundJoin")->isChecked());
        QVERIFY(child<QCheckBox>(d, "chkSoundPrivmsg")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "chkTime")->isChecked());
        QVERIFY(child<QCheckBox>(d, "chkConnectOnStartup")->isChecked());
        QVERIFY(child<QCheckBox>(d, "chkPingHost")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "chkNETPANEL")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "chkReconnect")->isChecked());
        // The load hands on what it read.
        QCOMPARE(f.lobby().player().countryCode(), QStringLiteral("AW"));
        QCOMPARE(f.lobby().session().password(), QStringLiteral("s3cret"));
        QCOMPARE(f.lobby().session().serverIndex(), qint16(1));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: Sam"));
        // The main window stays usable and a second F4 brings back the same dialog.
        QVERIFY(f.window->isEnabled());
        // The pointer is the same, so the second F4 made no new dialog.
        QCOMPARE(f.open(), d);
    }

    void okStoresEachField()
    {
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")}, {QStringLiteral("SoundJoin"), QStringLiteral("%HOME%old.wav")}});
        SettingsDialog *d = f.open();
        // Turns null when the dialog is deleted. Waiting for that shows that OK destroys the
        // dialog and does not just hide it, and it keeps the test from touching the dead pointer
        // d.
        QPointer<SettingsDialog> guard(d);
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Newbie"));
        retype(child<QLineEdit>(d, "txtIRCPassword"), QStringLiteral("hunter2"));
        retype(child<QLineEdit>(d, "txtGTA2name"), QStringLiteral("Pedro"));
        typeRow(child<QComboBox>(d, "imgcboCountry"), QStringLiteral("Aru"));
        // Location 1 was not typed into; it moved with the country. OK therefore stores "AW" for
        // both.
        QCOMPARE(child<QComboBox>(d, "imgcboLocation1")->currentText(), QStringLiteral("Aruba - AW"));
        typeRow(child<QComboBox>(d, "imgcboLocation2"), QStringLiteral("Sloven"));
        typeRow(child<QComboBox>(d, "cboServer"), QStringLiteral("irc.two"));
        retype(child<QLineEdit>(d, "txtPing"), QStringLiteral("95"));
        retype(child<QLineEdit>(d, "txtWordAlert"), QStringLiteral("bob"));
        // Each box is flipped once from its state with nothing stored, so the values expected
        // below are the opposite of the defaults: chkNETPANEL goes from off to "1", chkFlash1 from
        // on to "0".
        for (const char *box : {"chkNETPANEL", "chkPingHost", "chkTime", "chkConnectOnStartup", "chkReconnect", "chkMuteAlertSound", "chkFlash1",
                                "chkFlash2", "chkFlash3", "chkSoundLocation1", "chkSoundLocation2", "chkSoundPing", "chkSoundWordAlert",
                                "chkSoundPrivmsg", "chkSoundJoin"})
            toggle(child<QCheckBox>(d, box));
        // The row's stored sound lies in the home folder, so the file dialog starts there and the
        // bare name "join.wav" means the file created here.
        click(d, "cmdSoundJoin");
        const QString sound = f.harness.homeFolder() + QStringLiteral("join.wav");
        QVERIFY(touch(sound));
        QVERIFY(answerFileDialog(d, QStringLiteral("join.wav")));

        click(d, "cmdOK");
        // Polls with the event loop running, because the dialog may be deleted only after the
        // click has returned.
        QTRY_VERIFY(!guard);

        LobbySettingsStore &store = f.store();
        // Location2 is "SI" from the typed "Sloven", and ServerNum is the row index, which counts
        // from 0. Check boxes are stored as "1" and "0".
        const QList<QPair<const char *, const char *>> expected = {
            {"Username", "Newbie"}, {"ServerNum", "1"}, {"Country", "AW"}, {"Location1", "AW"}, {"Location2", "SI"}, {"Ping", "95"},
            {"txtWordAlert", "bob"}, {"NETPANEL", "1"}, {"PingHost", "1"}, {"Timestamp", "0"}, {"ConnectOnStartup", "1"},
            {"Reconnect", "1"}, {"chkMuteAlertSound", "1"}, {"Flash1", "0"}, {"Flash2", "0"}, {"Flash3", "0"},
            {"chkSoundLocation1", "0"}, {"chkSoundLocation2", "0"}, {"chkSoundPing", "0"}, {"chkSoundWordAlert", "0"},
            {"chkSoundPrivmsg", "0"}, {"chkSoundJoin", "0"}};
        for (const auto &[name, value] : expected)
            QCOMPARE(store.programText(QLatin1String(name)), QLatin1String(value));
        QCOMPARE(store.programText(QStringLiteral("SoundJoin")), sound);
        QCOMPARE(QDir::fromNativeSeparators(store.programText(QStringLiteral("GTA2Folder"))), f.harness.gta2Folder());
        // Nothing else of the sounds: an empty path is never written.
        QVERIFY(!store.hasProgramValue(QStringLiteral("SoundPing")));
        // The password is stored protected, never as its text.
        const auto password = store.registry().read(RegRoot::CurrentUser, LobbySettingsStore::programKey(), QStringLiteral("Password"));
        QVERIFY(password && password->type == RegType::Binary);
        QVERIFY(!f.storedFile().contains("hunter2"));
        // Reading it back shows that the protected bytes still give the password, which the two
        // checks above do not.
        QCOMPARE(store.readProtected(QStringLiteral("Password")), QStringLiteral("hunter2"));
        const auto name = f.harness.gta2Registry->read(RegRoot::LocalMachine, kGta2NetworkKey, QStringLiteral("PlayerName"));
        QCOMPARE(name->data.toString(), QStringLiteral("Pedro"));

        // The running lobby has the new values at once.
        QCOMPARE(f.lobby().session().wantedNick(), QStringLiteral("Newbie"));
        QCOMPARE(f.lobby().session().password(), QStringLiteral("hunter2"));
        QCOMPARE(f.lobby().session().serverIndex(), qint16(1));
        QCOMPARE(f.lobby().player().countryCode(), QStringLiteral("AW"));
        QCOMPARE(f.lobby().gta2().playerName(), QStringLiteral("Pedro"));
        const LobbySettings &record = store.record();
        QCOMPARE(record.wordAlert, QStringLiteral("bob"));
        QCOMPARE(record.alert(AlertKind::Join).soundFile, sound);
        QCOMPARE(record.alertSoundMuted, true);
    }

    // The settings file refuses the change (its folder is gone, a file in its place): a box says so, the
    // dialog stays open, and what OK had taken before the refusal (the nick) stays taken.
    void refusedWriteKeepsTheDialogOpen()
    {
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")}});
        const QString settingsFolder = f.harness.settingsFolder();
        // The lobby is already running, so only later writes are hit. The folder name ends in a
        // slash; chopped(1) takes it off, and the file then created under that name keeps the
        // folder from being made again.
        QVERIFY(QDir(settingsFolder).removeRecursively());
        QVERIFY(touch(settingsFolder.chopped(1)));
        SettingsDialog *d = f.open();
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Newbie"));
        click(d, "cmdOK");
        QMessageBox *box = nullptr;
        // The assignment sits inside the condition, so each poll looks for the box again until it
        // exists and is visible.
        QTRY_VERIFY((box = d->findChild<QMessageBox *>(QStringLiteral("settingsStoreError"))) && box->isVisible());
        QVERIFY(box->text().startsWith(QStringLiteral("If this is a registry related error then try logging in to windows as administrator - ")));
        QVERIFY(box->text().contains(QStringLiteral(" - Line: ")));
        QVERIFY(f.window->settingsDialog() == d && d->isVisible());
        // The store still has the old name while the session has the new one: the refusal does not
        // undo what was handed to the session before it.
        QCOMPARE(f.store().programText(QStringLiteral("Username")), QStringLiteral("Sam"));
        QCOMPARE(f.lobby().session().wantedNick(), QStringLiteral("Newbie"));
    }

    // GTA2's registry refusing the player name stops nothing: OK stores the rest, closes, says once in
    // the chat that the name waits, and GTA2 gets it before it next starts, whichever way it starts.
    void keptNameIsWrittenBeforeGta2Starts_data()
    {
        QTest::addColumn<QString>("start");
        QTest::newRow("host launch") << "host";
        QTest::newRow("join") << "join";
        QTest::newRow("single-player test") << "single";
        QTest::newRow("command-line join") << "command line";
    }

    void keptNameIsWrittenBeforeGta2Starts()
    {
        QFETCH(QString, start);
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")}});
        WatchedRegistry &gta2 = *f.harness.gta2Registry;
        // Reads the registry afresh on each call. The result is used without a check, because the
        // fixture has put the value there.
        const auto heldName = [&gta2] { return gta2.read(RegRoot::LocalMachine, kGta2NetworkKey, QStringLiteral("PlayerName"))->data.toString(); };
        // Set after the fixture has written "Ped", so a write that was really refused shows as
        // "Ped" still being there.
        gta2.refuseWrites = true;
        SettingsDialog *d = f.open();
        QPointer<SettingsDialog> guard(d);
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Newbie"));
        retype(child<QLineEdit>(d, "txtGTA2name"), QStringLiteral("Pedro"));
        // The chat may already hold lines, so the test counts from here; one more line afterwards
        // means the notice came once.
        const qsizetype linesBefore = f.harness.chat.size();
        click(d, "cmdOK");
        QTRY_VERIFY(!guard);
        // Unlike a refusal by the settings file, this one brings up no message box.
        QVERIFY(f.window->findChildren<QMessageBox *>().isEmpty());
        QCOMPARE(f.store().programText(QStringLiteral("Username")), QStringLiteral("Newbie"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: Newbie"));
        QCOMPARE(f.harness.chat.size(), linesBefore + 1);
        QCOMPARE(f.harness.chat.constLast().colour, ChatColour::Red);
        QCOMPARE(withoutTimeStamp(f.harness.chat.constLast().text), kKeptNameLine);
        QCOMPARE(heldName(), QStringLiteral("Ped"));

        gta2.refuseWrites = false;
        QString heldAtStart;
        // Runs while the program is being opened and notes the name at that moment. A name written
        // after the launch would look right at the end, but would be caught here.
        f.harness.shell->whileOpening = [&](const ShellLauncher::Request &) { heldAtStart = heldName(); };
        // Four separate paths lead to a launch, and each has to write the waiting name first. On
        // the command line the address is the sole argument, and startUp() answers Exit because no
        // window is wanted.
        if (start == QLatin1String("host"))
            f.lobby().gta2Starter().host(HostOffer());
        else if (start == QLatin1String("join"))
            f.lobby().gta2Starter().join(QStringLiteral("203.0.113.9"), QString());
        else if (start == QLatin1String("single"))
            f.lobby().gta2Starter().startSinglePlayer([](const ActionResult &started) { QVERIFY(started.ok); });
        else
            QCOMPARE(f.lobby().startUp({QStringLiteral("203.0.113.9")}), Lobby::StartUpResult::Exit);
        QCOMPARE(f.harness.shell->opened.size(), 1);
        QCOMPARE(heldAtStart, QStringLiteral("Pedro"));
    }

    // A newcomer on Linux whose GTA2 has no usable Wine prefix yet, or who has no Wine, with GTA2's real
    // registry: OK stores the settings all the same and closes, and the next start has them.
    void firstStartWithoutUsableWine_data()
    {
        QTest::addColumn<QString>("gta2Folder"); // in a scratch folder that is also the home
        QTest::addColumn<QString>("prefix");     // made with its drive links; empty: none anywhere
        QTest::addColumn<bool>("wineOnPath");
        // The path has a drive_c part, but no dosdevices folder is made beside it, so the prefix
        // is not usable. The second row has no drive_c at all; the third makes the prefix complete
        // and takes away Wine.
        QTest::newRow("no prefix yet") << "pfx/drive_c/Program Files/Rockstar Games/GTA2" << "" << true;
        QTest::newRow("GTA2 in a folder that is not a prefix") << "games/GTA2" << "" << true;
        QTest::newRow("Wine missing") << "pfx/drive_c/GTA2" << "pfx" << false;
    }

    void firstStartWithoutUsableWine()
    {
#ifdef Q_OS_WIN
        QSKIP("GTA2's registry under Wine is Linux's");
#endif
        QFETCH(QString, gta2Folder);
        QFETCH(QString, prefix);
        QFETCH(bool, wineOnPath);
        // Declared first and so destroyed last, after the harness is gone and the environment has
        // been restored.
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(gta2Folder) + QLatin1Char('/');
        QVERIFY(QDir().mkpath(folder) && touch(folder + QStringLiteral("gta2.exe")));
        if (!prefix.isEmpty())
            QVERIFY(QDir().mkpath(scratch.filePath(prefix + QStringLiteral("/dosdevices"))));
        // Stays empty. With PATH pointing to it alone, no Wine can be found.
        QVERIFY(QDir().mkpath(scratch.filePath(QStringLiteral("bin"))));
        // Wine's default prefix is .wine in the home folder, and WINEPREFIX would name another.
        // Moving the one and unsetting the other keeps a prefix of the developer's own out of the
        // test.
        EnvironmentChange home("HOME", scratch.path());
        EnvironmentChange winePrefix("WINEPREFIX", std::nullopt);
        EnvironmentChange path("PATH", wineOnPath ? qEnvironmentVariable("PATH") : scratch.filePath(QStringLiteral("bin")));

        // Fixture cannot be used here: its constructor already calls create(), and
        // platformGta2Registry has to be set before that.
        LobbyHarness harness;
        harness.platformGta2Registry = true;
        harness.presetSetting(QStringLiteral("GTA2folder"), folder);
        auto window = std::make_unique<MainWindow>(harness.create().face());
        window->show();
        QApplication::setActiveWindow(window.get());
        // The preset GTA2 folder alone does not count as stored settings: the dialog still opens
        // by itself. In firstStart a stored country is enough to prevent that.
        QCOMPARE(harness.lobby().startUp({}), Lobby::StartUpResult::ShowWindow);
        QTRY_VERIFY(window->settingsDialog() && window->settingsDialog()->isVisible());
        SettingsDialog *d = window->settingsDialog();
        QPointer<SettingsDialog> guard(d);
        const qsizetype linesBefore = harness.chat.size();
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Newcomer"));
        retype(child<QLineEdit>(d, "txtGTA2name"), QStringLiteral("Newbie Ped"));
        typeRow(child<QComboBox>(d, "imgcboCountry"), QStringLiteral("Eston"));
        // Return in a line edit presses the dialog's default button, which acts here as OK.
        QTest::keyClick(child<QLineEdit>(d, "txtPreferedUsername"), Qt::Key_Return);
        QTRY_VERIFY(!guard);
        QVERIFY(window->findChildren<QMessageBox *>().isEmpty());
        QCOMPARE(harness.lobby().settings().programText(QStringLiteral("Username")), QStringLiteral("Newcomer"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: Newcomer"));
        QCOMPARE(harness.chat.size(), linesBefore + 1);
        QCOMPARE(withoutTimeStamp(harness.chat.constLast().text), kKeptNameLine);

        // The window was built from the old lobby's face and must be gone before restart()
        // replaces that lobby.
        window.reset();
        Lobby &next = harness.restart();
        // Connected before startUp(), so a signal sent during the call is counted too.
        QSignalSpy wanted(&next, &Lobby::settingsWanted);
        QCOMPARE(next.startUp({}), Lobby::StartUpResult::ShowWindow);
        QCOMPARE(wanted.size(), 0);
        QCOMPARE(next.session().wantedNick(), QStringLiteral("Newcomer"));
        QCOMPARE(next.controls().caption(), QStringLiteral("Anywhere Lobby v1.491 - IRC name: Newcomer"));
        QCOMPARE(next.player().countryCode(), QStringLiteral("EE"));
        // GTA2's registry could not take the name, yet the next run knows it, so it was kept with
        // the lobby's own settings.
        QCOMPARE(next.gta2().playerName(), QStringLiteral("Newbie Ped"));
    }

    void closingStoresNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }

    void closingStoresNothing()
    {
        QFETCH(QString, how);
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")}, {QStringLiteral("SoundPing"), QStringLiteral("%HOME%ping.wav")}});
        // Taken after the presets are in and before the dialog opens, so that loading the dialog
        // is covered by the comparison as well.
        const QByteArray before = f.storedFile();
        SettingsDialog *d = f.open();
        QPointer<SettingsDialog> guard(d);
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Other"));
        // With the text, the box and the sound, three kinds of input hold an unsaved change when
        // the dialog closes.
        toggle(child<QCheckBox>(d, "chkReconnect"));
        click(d, "cmdSoundPing");
        QVERIFY(touch(f.harness.homeFolder() + QStringLiteral("new.wav")));
        QVERIFY(answerFileDialog(d, QStringLiteral("new.wav")));
        if (how == QLatin1String("cancel"))
            click(d, "cmdCancel");
        else if (how == QLatin1String("esc"))
            QTest::keyClick(child<QLineEdit>(d, "txtPreferedUsername"), Qt::Key_Escape);
        else
            d->close();
        QTRY_VERIFY(!guard);
        QCOMPARE(f.storedFile(), before);
        // This is the nick the session had before the dialog opened. Neither the stored "Sam" nor
        // the typed "Other" reached it: loading passes on the password and the server, but the
        // nick waits for OK.
        QCOMPARE(f.lobby().session().wantedNick(), QStringLiteral("Tester"));

        // The next opening shows the stored state; its play button plays the stored sound.
        d = f.open();
        QCOMPARE(child<QLineEdit>(d, "txtPreferedUsername")->text(), QStringLiteral("Sam"));
        QVERIFY(!child<QCheckBox>(d, "chkReconnect")->isChecked());
        click(d, "cmdPlaySoundPing");
        // The sound is the stored ping.wav and not the new.wav chosen before closing, so the
        // choice went away with the dialog.
        QCOMPARE(f.played, QStringList{f.harness.homeFolder() + QStringLiteral("ping.wav")});
    }

    void soundChoice()
    {
        Fixture f({{QStringLiteral("SoundWordAlert"), QStringLiteral("%HOME%old.wav")}, {QStringLiteral("chkMuteAlertSound"), QStringLiteral("1")}});
        f.lobby().session().setUserStatus(QStringLiteral("2"));
        SettingsDialog *d = f.open();
        // The box was on, since nothing was stored for it, and is off now; with the preset muting,
        // two settings would now silence a real alert.
        toggle(child<QCheckBox>(d, "chkSoundWordAlert"));
        // Cancelling the file dialog keeps the row's sound; play ignores the box and the muting.
        click(d, "cmdSoundWordAlert");
        QVERIFY(answerFileDialog(d, QString()));
        click(d, "cmdPlaySoundWordAlert");
        QCOMPARE(f.played, QStringList{f.harness.homeFolder() + QStringLiteral("old.wav")});
        click(d, "cmdSoundWordAlert");
        const QString sound = f.harness.homeFolder() + QStringLiteral("word.wav");
        QVERIFY(touch(sound));
        QVERIFY(answerFileDialog(d, QStringLiteral("word.wav")));
        click(d, "cmdPlaySoundWordAlert");
        // The play button already uses the file just chosen, before OK has stored it.
        QCOMPARE(f.played.last(), sound);
        click(d, "cmdOK");
        QTRY_COMPARE(f.store().programText(QStringLiteral("SoundWordAlert")), sound);
    }

    void pingBoxFallsBackTo150_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a letter") << "x" << "150";
        QTest::newRow("nothing") << "" << "150";
        QTest::newRow("a number") << "42" << "42";
        // The fourth key is dropped, so the text ends as the first three digits.
        QTest::newRow("at most three characters") << "1234" << "123";
    }

    void pingBoxFallsBackTo150()
    {
        QFETCH(QString, typed);
        Fixture f;
        SettingsDialog *d = f.open();
        retype(child<QLineEdit>(d, "txtPing"), typed);
        // QTEST compares with the "shown" column of the current row. The text is read straight
        // after typing, without leaving the box, so the correction to 150 has to happen while the
        // keys are handled.
        QTEST(child<QLineEdit>(d, "txtPing")->text(), "shown");
    }

    void emptyPasswordBox_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("deletes the stored password") << true;
        QTest::newRow("with none stored, nothing happens") << false;
    }

    void emptyPasswordBox()
    {
        QFETCH(bool, stored);
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")}});
        if (stored)
            f.store().writeProtected(QStringLiteral("Password"), QStringLiteral("old"));
        SettingsDialog *d = f.open();
        QPointer<SettingsDialog> guard(d);
        retype(child<QLineEdit>(d, "txtIRCPassword"), QString());
        click(d, "cmdOK");
        QTRY_VERIFY(!guard);
        // The value itself is gone. A protected empty text left in its place would fail this
        // check.
        QVERIFY(!f.store().hasProgramValue(QStringLiteral("Password")));
        QCOMPARE(f.lobby().session().password(), QString());
    }

    // The ctest entries run this with different locales; LOBBY_EXPECTED_COUNTRY names the row expected.
    void countryFromTheLocale()
    {
        Fixture f;
        SettingsDialog *d = f.open();
        // Without the variable the test expects a locale that names no country.
        const QString expected = qEnvironmentVariable("LOBBY_EXPECTED_COUNTRY", QStringLiteral("Somewhere - ??"));
        QCOMPARE(child<QComboBox>(d, "imgcboCountry")->currentText(), expected);
        QCOMPARE(child<QComboBox>(d, "imgcboLocation1")->currentText(), expected);
        QCOMPARE(child<QComboBox>(d, "imgcboLocation2")->currentText(), QStringLiteral("Somewhere - ??"));
        QCOMPARE(f.lobby().player().countryCode(), expected.startsWith(QLatin1String("Somewhere")) ? QString() : expected.right(2));
    }

    // The folder "..." asks with the folder browser until a folder holds gta2.exe, stores it and shows
    // the store again: an unsaved change is gone.
    void gta2FolderChoice()
    {
        Fixture f({{QStringLiteral("Username"), QStringLiteral("Sam")}});
        const QString other = f.harness.homeFolder() + QStringLiteral("gta2b/");
        QDir().mkpath(other);
        QVERIFY(touch(other + QStringLiteral("gta2.exe")));
        const QString empty = f.harness.homeFolder() + QStringLiteral("nothing/");
        QDir().mkpath(empty);
        // The answers are used in the order queued. The first folder has no gta2.exe, so the same
        // question comes again and the second answer is taken.
        f.harness.prompter.folderAnswers.enqueue(empty);
        f.harness.prompter.folderAnswers.enqueue(other);
        SettingsDialog *d = f.open();
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Unsaved"));
        click(d, "cmdGTA2Folder");
        QCOMPARE(f.harness.prompter.asked,
                 (QStringList{QStringLiteral("folder: Where is your GTA2 folder?"), QStringLiteral("folder: Where is your GTA2 folder?")}));
        QCOMPARE(f.lobby().gta2().folder(), other);
        // Stored at once by the folder button; OK has not been pressed.
        QCOMPARE(QDir::fromNativeSeparators(f.store().programText(QStringLiteral("GTA2Folder"))), other);
        QCOMPARE(QDir::fromNativeSeparators(child<QLineEdit>(d, "txtGTA2folder")->text()), other);
        QCOMPARE(child<QLineEdit>(d, "txtPreferedUsername")->text(), QStringLiteral("Sam"));
        QVERIFY(d->isVisible());
    }

    void cancelledFolderKeepsTheOldOne()
    {
        Fixture f;
        const QString empty = f.harness.homeFolder() + QStringLiteral("nothing/");
        QDir().mkpath(empty);
        f.harness.prompter.folderAnswers.enqueue(empty);
        // An empty answer stands for a cancelled folder browser and ends the asking.
        f.harness.prompter.folderAnswers.enqueue(QString());
        SettingsDialog *d = f.open();
        click(d, "cmdGTA2Folder");
        QCOMPARE(f.harness.prompter.asked.size(), 2);
        QCOMPARE(f.lobby().gta2().folder(), f.harness.gta2Folder());
        // Cancelling does not write the old folder back either.
        QVERIFY(!f.store().hasProgramValue(QStringLiteral("GTA2Folder")));
    }

    // Start-up with nothing stored opens the dialog once the window shows; with settings stored it does not.
    void firstStart_data()
    {
        QTest::addColumn<bool>("storedBefore");
        QTest::newRow("nothing stored") << false;
        QTest::newRow("settings stored") << true;
    }

    void firstStart()
    {
        QFETCH(bool, storedBefore);
        Fixture f(storedBefore ? QList<QPair<QString, QString>>{{QStringLiteral("Country"), QStringLiteral("NL")}} : QList<QPair<QString, QString>>{});
        QCOMPARE(f.lobby().startUp({}), Lobby::StartUpResult::ShowWindow);
        if (storedBefore) {
            // The dialog opens after startUp() has returned, so a check made at once would pass
            // even if one were on its way. The wait lets the event loop run first.
            QTest::qWait(50);
            QVERIFY(!f.window->settingsDialog());
            return;
        }
        QTRY_VERIFY(f.window->settingsDialog() && f.window->settingsDialog()->isVisible());
        SettingsDialog *d = f.window->settingsDialog();
        QPointer<SettingsDialog> guard(d);
        // With no user name stored, the dialog offers GTA2's player name.
        QCOMPARE(child<QLineEdit>(d, "txtPreferedUsername")->text(), QStringLiteral("Ped"));
        retype(child<QLineEdit>(d, "txtPreferedUsername"), QStringLiteral("Newcomer"));
        typeRow(child<QComboBox>(d, "imgcboCountry"), QStringLiteral("Eston"));
        QTest::keyClick(child<QLineEdit>(d, "txtPreferedUsername"), Qt::Key_Return);
        QTRY_VERIFY(!guard);
        QCOMPARE(f.lobby().session().wantedNick(), QStringLiteral("Newcomer"));
        QCOMPARE(f.lobby().player().countryCode(), QStringLiteral("EE"));
        QCOMPARE(f.store().programText(QStringLiteral("Username")), QStringLiteral("Newcomer"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SettingsDialogTest)
#include "tst_settings_dialog.moc"
